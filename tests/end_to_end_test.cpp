// The built program on real files: answers on standard input from a pipe,
// console text into a file, the listing on disk, the errors Linux really
// produces, and sources that push the reader to its limits; and the command
// line of a Linux tool, with its messages on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "job/job_driver.h"
#include "pseudo_terminal.h"
#include "support/binary_run.h"
#include "support/deep_folder.h"
#include "support/fifo_source.h"
#include "support/listing_bytes.h"
#include "support/reported_errors.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

namespace fs = std::filesystem;

const std::string kThreeLines = "a\r\nb\r\nc\r\n";

// Standard error without the note of a build without CUPS support on why a
// printer port without a device has no printer.
std::string WithoutBuildsNote(const std::string& errors) {
  const std::size_t end = errors.find('\n') + 1;
  return errors.substr(0, end).ends_with("built without CUPS support\n") ? errors.substr(end) : errors;
}

// Nothing on standard error, but for that note.
bool NoErrorsButABuildsNote(const std::string& errors) { return WithoutBuildsNote(errors).empty(); }

ProgramRun RunIn(const TempFolder& folder, const std::string& answers, const std::vector<std::string>& arguments = {}) {
  ProgramRun run = RunProgram(TAVELORN_BINARY, arguments, folder.path(), answers);
  EXPECT_FALSE(run.timed_out) << answers;
  EXPECT_TRUE(NoErrorsButABuildsNote(run.errors)) << answers << run.errors;
  return run;
}

long Beeps(const std::string& output) { return std::count(output.begin(), output.end(), '\a'); }

// Every CR of the console text is followed by LF and every LF follows a CR.
bool OnlyCrLfLineEnds(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && (i + 1 == output.size() || output[i + 1] != '\n')) return false;
    if (output[i] == '\n' && (i == 0 || output[i - 1] != '\r')) return false;
  }
  return true;
}

// The command line's words, run in the folder with input on standard input.
ProgramRun RunWords(const TempFolder& folder, const std::vector<std::string>& words, const std::string& input = "") {
  ProgramRun run = RunProgram(TAVELORN_BINARY, words, folder.path(), input);
  EXPECT_FALSE(run.timed_out) << ::testing::PrintToString(words);
  return run;
}


// A command line's run that a failure ended: the code as its exit status,
// nothing on standard output, and one line on standard error with the name
// the failure concerns and the code's message.
void ExpectFailedOn(const ProgramRun& run, ErrorCode code, const std::string& name, const std::string& what) {
  const ReportedError reported = Reported(code);
  EXPECT_EQ(run.exit_status, reported.status) << what;
  EXPECT_EQ(run.output, "") << what;
  EXPECT_EQ(WithoutBuildsNote(run.errors), "tavelorn: " + name + ": " + std::string(reported.line) + "\n") << what;
}

// A run that a failure ended: the code as its exit status, the code's message
// as the last line of the console text with its CR LF and one beep after it.
void ExpectEndedWith(const ProgramRun& run, ErrorCode code, const std::string& what) {
  const ReportedError reported = Reported(code);
  EXPECT_EQ(run.exit_status, reported.status) << what;
  EXPECT_TRUE(run.output.ends_with(std::string(reported.line) + "\r\n\a")) << what << ": " << ::testing::PrintToString(run.output);
  EXPECT_EQ(Beeps(run.output), 1) << what;
  EXPECT_TRUE(OnlyCrLfLineEnds(run.output)) << what;
}

std::size_t EntryCount(const TempFolder& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()));
}

bool MachineHasAPrinterPort() { return fs::exists("/dev/lp0") || fs::exists("/dev/usb/lp0"); }

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  TempFolder folder_;
};

// --- Listings -------------------------------------------------------------------

TEST_F(EndToEndTest, ThreeLinesToADiskFile) {
  folder_.Write("prog.bas", kThreeLines);
  ProgramRun run = RunIn(folder_, "prog\nout.lst\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(folder_.Read("out.lst"), "\r\r\n  a\r\n  b\r\n  c\r\n\f\r\n" + std::string(29, ' ') +
                                          "prog.bas\r\n\r\nSubroutine Index Listing\r\n \r\n");
  EXPECT_NE(run.output.find("Enter the name of the program? prog\r\n"
                            "Enter the name of the output port (LPT1:)? out.lst\r\n"),
            std::string::npos);
  EXPECT_NE(run.output.find("printing line # 3 \r\n"), std::string::npos);
  EXPECT_TRUE(OnlyCrLfLineEnds(run.output));
  EXPECT_EQ(Beeps(run.output), 0);
}

// A source word found in another letter case with .bas added, listed on
// LPT1:, which this machine does not have: no prompt, no banner, one line
// on standard error.
TEST_F(EndToEndTest, SourceWordFindsTheSourceInAnyCaseAndWantsThePrinter) {
  if (MachineHasAPrinterPort()) GTEST_SKIP() << "this machine has a printer port";
  folder_.Write("PROG.bas", kThreeLines);
  ExpectFailedOn(RunWords(folder_, {"prog"}), ErrorCode::DeviceUnavailable, "LPT1", "the default printer");
}

// -o names the destination: the listing in a new file under the name as
// typed, titled with the source as typed, with nothing on standard output
// or standard error; the source itself as the destination, by another
// spelling, is refused and left as it was.
TEST_F(EndToEndTest, OutputOptionListsTheSourceOnTheDestination) {
  folder_.Write("prog.bas", kThreeLines);
  const ProgramRun run = RunWords(folder_, {"-o", "Prog.Lst", "prog.bas"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(folder_.Read("Prog.Lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
  ExpectFailedOn(RunWords(folder_, {"-o", "PROG.BAS", "prog"}), ErrorCode::FileAlreadyOpen, "PROG.BAS",
                 "the source as destination");
  EXPECT_EQ(folder_.Read("prog.bas"), kThreeLines);
}

// Several sources: onto a file the listings follow one another, each the
// listing of that source alone; with one that cannot be opened nothing is
// listed; on LPT1:, which this machine lacks, one failure is reported and
// no source is touched, however many there are.
TEST_F(EndToEndTest, SeveralSourcesOnTheCommandLine) {
  folder_.Write("A.BAS", kThreeLines);
  folder_.Write("B.BAS", "SUB B\r\nx\r\n");
  ASSERT_EQ(RunIn(folder_, "", {"-o", "a.lst", "A.BAS"}).exit_status, 0);
  ASSERT_EQ(RunIn(folder_, "", {"-o", "b.lst", "B.BAS"}).exit_status, 0);
  ASSERT_EQ(RunIn(folder_, "", {"-o", "out.txt", "A.BAS", "B.BAS"}).exit_status, 0);
  EXPECT_EQ(folder_.Read("out.txt"), folder_.Read("a.lst") + folder_.Read("b.lst"));
  ExpectFailedOn(RunWords(folder_, {"-o", "none.txt", "A.BAS", "nosuch.bas", "B.BAS"}), ErrorCode::FileNotFound,
                 "nosuch.bas", "a missing source");
  EXPECT_FALSE(folder_.Exists("none.txt"));
  if (!MachineHasAPrinterPort()) {
    ExpectFailedOn(RunWords(folder_, {"A.BAS", "B.BAS"}), ErrorCode::DeviceUnavailable, "LPT1", "no printer");
  }
  EXPECT_EQ(folder_.Read("A.BAS"), kThreeLines);
  EXPECT_EQ(folder_.Read("B.BAS"), "SUB B\r\nx\r\n");
}

TEST_F(EndToEndTest, ExistingDestinationHoldsExactlyTheNewListing) {
  folder_.Write("prog.bas", kThreeLines);
  folder_.Write("out.lst", std::string(10000, '#'));
  EXPECT_EQ(RunIn(folder_, "prog\nout.lst\n").exit_status, 0);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
}

// A destination is created under its typed name beside an entry that only
// folds to the same DOS name; that entry is never opened, and one in another
// letter case is the same file.
TEST_F(EndToEndTest, DestinationNeverReusesAnotherEntryThatFoldsAlike) {
  const std::string listing = ShortLinesListing({"a", "b", "c"}, "prog.bas");
  struct Case {
    std::string existing;
    std::string typed;
    std::string written;  // the host file that must hold the listing
  };
  for (const Case& c : std::vector<Case>{{"out.txt~", "out.txt", "out.txt"},
                                         {"listing_2024_final", "listing_2025", "listing_2025"},
                                         {"Report.LST", "report.lst", "Report.LST"},
                                         {"my_long_listing.lst", "my_lon~1.lst", "my_long_listing.lst"}}) {
    TempFolder folder;
    folder.Write("prog.bas", kThreeLines);
    folder.Write(c.existing, "keep me");
    EXPECT_EQ(RunIn(folder, "prog\n" + c.typed + "\n").exit_status, 0) << c.typed;
    EXPECT_EQ(folder.Read(c.written), listing) << c.typed;
    if (c.written != c.existing) {
      EXPECT_EQ(folder.Read(c.existing), "keep me") << c.typed;
    }
  }
}

// A folder on a destination's path is matched as the destination itself is:
// one that only folds alike is not the folder typed, so the run ends with
// Path not found and the file in that other folder is left as it was. A
// source is still read through a folder that folds alike.
TEST_F(EndToEndTest, DestinationFolderNeverReusesAnotherFolderThatFoldsAlike) {
  folder_.Write("s.bas", kThreeLines);
  fs::create_directory(folder_.Path("listing_2025"));
  folder_.Write("listing_2025/out.txt", "PRECIOUS");
  folder_.Write("listing_2025/in.bas", kThreeLines);
  for (const std::string separator : {"\\", "/"}) {
    ProgramRun run = RunIn(folder_, "s.bas\nlisting_2024_final" + separator + "out.txt\n");
    EXPECT_EQ(run.exit_status, 76) << separator;
    EXPECT_TRUE(run.output.ends_with("Path not found\r\n\a")) << separator;
    EXPECT_EQ(folder_.Read("listing_2025/out.txt"), "PRECIOUS") << separator;
    EXPECT_FALSE(folder_.Exists("listing_2024_final")) << separator;
  }
  // The folder typed in another letter case, or as its alias, is that folder.
  for (const std::string typed : {"LISTING_2025/out.txt", "LISTIN~1\\out.txt"}) {
    folder_.Write("listing_2025/out.txt", "PRECIOUS");
    EXPECT_EQ(RunIn(folder_, "s.bas\n" + typed + "\n").exit_status, 0) << typed;
    EXPECT_EQ(folder_.Read("listing_2025/out.txt"), ShortLinesListing({"a", "b", "c"}, "s.bas")) << typed;
  }
  EXPECT_EQ(RunIn(folder_, "listing_2024_final\\in.bas\nout.lst\n").exit_status, 0);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "listing_2024_final\\in.bas"));
}

// A final point only says that a name has no extension: noext. lists the
// file noext (it has a point, so no ".bas" is added), and out. is created as
// out.
TEST_F(EndToEndTest, NameEndingInAPointHasNoExtension) {
  folder_.Write("noext", kThreeLines);
  EXPECT_EQ(RunIn(folder_, "noext.\nout.\n").exit_status, 0);
  EXPECT_EQ(folder_.Read("out"), ShortLinesListing({"a", "b", "c"}, "noext."));
  EXPECT_FALSE(folder_.Exists("out."));
}

// A long name is typed as its alias, and the listing is titled with the
// name as typed.
TEST_F(EndToEndTest, LongNamesAreListedThroughTheirAliases) {
  folder_.Write("my_long_program.bas", kThreeLines);
  fs::create_directory(folder_.Path("long folder name"));
  folder_.Write("long folder name/other_program.bas", "x\r\n");
  ProgramRun run = RunIn(folder_, "MY_LON~1.BAS\nout.lst\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "MY_LON~1.BAS"));
  run = RunIn(folder_, "longfo~1\\other_~1\nlongfo~1\\other.lst\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(folder_.Read("long folder name/other.lst"), ShortLinesListing({"x"}, "longfo~1\\other_~1.bas"));
}

// A destination that is a symbolic link to nothing creates the file it
// points to, as a shell's redirection does.
TEST_F(EndToEndTest, DanglingLinkAsDestinationCreatesItsTarget) {
  folder_.Write("prog.bas", kThreeLines);
  fs::create_directory(folder_.Path("lists"));
  fs::create_symlink("lists/target.lst", folder_.Path("out.lst"));
  EXPECT_EQ(RunIn(folder_, "", {"-o", "out.lst", "prog"}).exit_status, 0);
  EXPECT_TRUE(fs::is_symlink(folder_.Path("out.lst")));
  EXPECT_EQ(folder_.Read("lists/target.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
}

TEST_F(EndToEndTest, MissingSourceCreatesNothingAndLeavesTheDestination) {
  folder_.Write("out.lst", std::string(10000, '#'));
  ExpectEndedWith(RunIn(folder_, "nosuch\nout.lst\n"), ErrorCode::FileNotFound, "existing destination");
  EXPECT_EQ(folder_.Read("out.lst"), std::string(10000, '#'));
  ExpectEndedWith(RunIn(folder_, "nosuch\nnew.lst\n"), ErrorCode::FileNotFound, "new destination");
  EXPECT_EQ(EntryCount(folder_), 1u);
}

// Each definition starts a fresh page; the index gives each with its page.
TEST_F(EndToEndTest, DefinitionsStartPagesAndFillTheIndex) {
  folder_.Write("prog.bas", "a\r\nSUB One\r\nb\r\nFUNCTION Two! (x!)\r\nc\r\n");
  ASSERT_EQ(RunIn(folder_, "prog\nout.lst\n").exit_status, 0);
  std::string expected = Opening() + Body("a") + Fillers(60) + PageBreak(1) + Body("SUB One") + Body("b") +
                         Fillers(59) + PageBreak(2) + Body("FUNCTION Two! (x!)") + Body("c") + FormFeed() +
                         IndexHead("prog.bas") + IndexLine(2, "SUB One") + IndexLine(3, "FUNCTION Two! (x!)");
  EXPECT_EQ(folder_.Read("out.lst"), expected);
}

TEST_F(EndToEndTest, NullDeviceTakesTheListing) {
  folder_.Write("prog.bas", kThreeLines);
  for (const std::string destination : {"/dev/null", "NUL", "nul.lst"}) {
    ProgramRun run = RunIn(folder_, "prog\n" + destination + "\n");
    EXPECT_EQ(run.exit_status, 0) << destination;
    EXPECT_NE(run.output.find("printing line # 3 \r\n"), std::string::npos) << destination;
    EXPECT_EQ(Beeps(run.output), 0) << destination;
  }
  EXPECT_EQ(EntryCount(folder_), 1u);
}

// --- Host names from the command line ------------------------------------------------

// Words are host paths: a long source into a new file with blanks in its
// name, the listing titled with the source as typed; names that DOS takes
// for devices are the files of those names; in a folder named as given,
// or in another letter case, or by its alias; a destination whose folder
// is missing is not found.
TEST_F(EndToEndTest, HostNamesAsTheShellGivesThem) {
  folder_.Write("my_long_program.bas", kThreeLines);
  ProgramRun run = RunIn(folder_, "", {"-o", "My Listing.txt", "my_long_program.bas"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(folder_.Read("My Listing.txt"), ShortLinesListing({"a", "b", "c"}, "my_long_program.bas"));
  EXPECT_EQ(EntryCount(folder_), 2u);

  struct Case {
    std::string source;
    std::string destination;
    std::string written;  // the host file that must hold the listing
  };
  folder_.Write("con.tar.gz", "con\r\n");
  folder_.Write("CON", "con\r\n");
  fs::create_directory(folder_.Path("Long Folder"));
  for (const Case& c : std::vector<Case>{{"con.tar.gz", "prn.out.txt", "prn.out.txt"},
                                         {"CON", "aux.lst", "aux.lst"},
                                         {"CON", "nul", "nul"},
                                         {"con.tar.gz", "lpt1.txt", "lpt1.txt"},
                                         {"con.tar.gz", "long folder/Out File.txt", "Long Folder/Out File.txt"},
                                         {"con.tar.gz", "LONGFO~1/com1", "Long Folder/com1"}}) {
    EXPECT_EQ(RunIn(folder_, "", {"-o", c.destination, c.source}).exit_status, 0) << c.destination;
    EXPECT_EQ(folder_.Read(c.written), ShortLinesListing({"con"}, c.source)) << c.destination;
  }
  ExpectFailedOn(RunWords(folder_, {"-o", "no folder/Out File.txt", "my_long_program.bas"}), ErrorCode::PathNotFound,
                 "no folder/Out File.txt", "a missing folder");
}

// The entry of exactly the name given wins, then the first in byte order
// of those equal to it but for letter case, then the one it is the alias
// of, then the same with .bas added; a destination that exists in another
// letter case is that file.
TEST_F(EndToEndTest, HostNameSpelledAsGivenThenInAnotherCaseThenWithBas) {
  folder_.Write("Long_Name.bas", "upper\r\n");
  folder_.Write("long_name.BAS", "lower\r\n");
  folder_.Write("other_program.bas", "alias\r\n");
  folder_.Write("prog", "no point\r\n");
  folder_.Write("PROG.BAS", "with a point\r\n");
  folder_.Write("my listing.TXT", "old");
  struct Case {
    std::string source;
    std::string line;
    std::string title;
  };
  for (const Case& c : std::vector<Case>{{"long_name.BAS", "lower", "long_name.BAS"},
                                         {"LONG_NAME.bas", "upper", "LONG_NAME.bas"},
                                         {"long_name", "upper", "long_name.bas"},
                                         {"OTHER_~1.BAS", "alias", "OTHER_~1.BAS"},
                                         {"other_~1", "alias", "other_~1.bas"},
                                         {"prog", "no point", "prog"},
                                         {"./Prog.bas", "with a point", "./Prog.bas"}}) {
    EXPECT_EQ(RunIn(folder_, "", {"-o", "My Listing.txt", c.source}).exit_status, 0) << c.source;
    EXPECT_EQ(folder_.Read("my listing.TXT"), ShortLinesListing({c.line}, c.title)) << c.source;
  }
  EXPECT_FALSE(folder_.Exists("My Listing.txt"));
}

// The source under another name, a host name, its alias or the host name
// spelled another way, is refused as the destination and left as it was.
TEST_F(EndToEndTest, SourceUnderAnotherNameIsNoDestination) {
  folder_.Write("my_long_program.bas", kThreeLines);
  fs::create_symlink("my_long_program.bas", folder_.Path("link.lst"));
  const std::string up_and_back = "../" + fs::path(folder_.path()).filename().string() + "/my_long_program.bas";
  for (const std::string& destination :
       std::vector<std::string>{"MY_LON~1.BAS", "./my_long_program.bas", up_and_back, "link.lst"}) {
    ExpectFailedOn(RunWords(folder_, {"-o", destination, "my_long_program.bas"}), ErrorCode::FileAlreadyOpen,
                   destination, destination);
    EXPECT_EQ(folder_.Read("my_long_program.bas"), kThreeLines) << destination;
  }
}

// A source that is not there is not found under its name as typed, and a
// path resolves as the host resolves it: a missing folder followed by ".."
// is a path not found. Nothing is listed.
TEST_F(EndToEndTest, MissingSourcesAreNamedAsTyped) {
  fs::create_directory(folder_.Path("sub"));
  folder_.Write("x.bas", kThreeLines);
  struct Case {
    std::string word;
    ErrorCode code;
  };
  for (const Case& c : std::vector<Case>{{"my_long_program.bas", ErrorCode::FileNotFound},
                                         {"a,b", ErrorCode::FileNotFound},
                                         {"LPT4:", ErrorCode::FileNotFound},
                                         {"x.y.z", ErrorCode::FileNotFound},
                                         {"nosuch/../x.bas", ErrorCode::PathNotFound},
                                         {"sub", ErrorCode::PathFileAccessError}}) {
    ExpectFailedOn(RunWords(folder_, {"-o", "out.lst", c.word}), c.code, c.word, c.word);
  }
  EXPECT_EQ(RunIn(folder_, "", {"-o", "out.lst", "sub/../x.bas"}).exit_status, 0);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "sub/../x.bas"));
}

// --- Standard input and output -------------------------------------------------------

// "-" is standard input as a source, read as CON is (a byte 26 is data),
// and standard output as the destination, which gets the very bytes that a
// listing file gets; nothing else is written on either.
TEST_F(EndToEndTest, DashIsStandardInputAndStandardOutput) {
  const std::string source = "a\r\nb\x1a" "c\r\nSUB One\r\n";
  folder_.Write("prog.bas", source);
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> into_a_file;  // the same run into a listing file
    std::string listing;
  };
  const std::vector<Case> cases = {
      {{"-o", "-", "-"}, {"-o", "ref.lst", "-"},
       Opening() + Body("a") + Body("b\x1a" "c") + Fillers(59) + PageBreak(1) + Body("SUB One") + FormFeed() +
           IndexHead("-") + IndexLine(2, "SUB One")},
      {{"prog.bas", "-o-"}, {"prog.bas", "-oref.lst"}, ShortLinesListing({"a", "b"}, "prog.bas")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunIn(folder_, source, c.into_a_file).exit_status, 0) << c.words[0];
    const ProgramRun run = RunWords(folder_, c.words, source);
    EXPECT_EQ(run.exit_status, 0) << c.words[0];
    EXPECT_EQ(run.output, c.listing) << c.words[0];
    EXPECT_EQ(run.output, folder_.Read("ref.lst")) << c.words[0];
    EXPECT_EQ(run.errors, "") << c.words[0];
  }
}

// "-" is a standard stream only as a whole word: alone it is standard
// input listed on LPT1: (no -.bas is looked for), while a file named -.bas
// is listed when its name is typed at the prompt or given after "--" or
// as ./-.bas; "--" makes a word that starts with "-" a source.
TEST_F(EndToEndTest, DashIsAStreamOnlyAsAWordOfTheCommandLine) {
  if (!MachineHasAPrinterPort()) {
    ExpectFailedOn(RunWords(folder_, {"-"}, kThreeLines), ErrorCode::DeviceUnavailable, "LPT1", "- alone");
  }
  folder_.Write("-.bas", kThreeLines);
  folder_.Write("-x.bas", kThreeLines);
  struct Case {
    std::string answers;
    std::vector<std::string> words;
    std::string title;
  };
  for (const Case& c : {Case{"-\nout.lst\n", {}, "-.bas"}, Case{"", {"-oout.lst", "./-.bas"}, "./-.bas"},
                        Case{"", {"-oout.lst", "--", "-.bas"}, "-.bas"},
                        Case{"", {"-o", "out.lst", "--", "-x.bas"}, "-x.bas"}}) {
    EXPECT_EQ(RunIn(folder_, c.answers, c.words).exit_status, 0) << c.title;
    EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, c.title)) << c.title;
  }
}

// The standard streams fail as files would, with one line on standard
// error: standard output or standard error that writes into the source,
// and standard input's file named as the destination, are refused before
// anything is written, the source left as it was (standard error that is
// the source gets no message either); a standard output that fills is a
// full disk and a closed one a file number that is not open. A reader of
// standard output that
// leaves ends the run quietly, as SIGPIPE ends a tool, with what it read
// the start of the listing.
TEST_F(EndToEndTest, StandardStreamsFailAsFilesWould) {
  const std::vector<std::string> lines = NumberedLines(20000);
  struct Case {
    std::string what;
    std::string script;  // run by bash with the program as $0
    int status;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"standard output appends to the source", "exec \"$0\" -o - prog.bas >> prog.bas", 55,
       "tavelorn: standard output: File already open\n"},
      {"standard output appends to the source, into a file", "exec \"$0\" -o out.lst prog.bas >> prog.bas", 55,
       "tavelorn: standard output: File already open\n"},
      {"standard error appends to the source", "exec \"$0\" -o out.lst prog.bas 2>> prog.bas", 55, ""},
      {"standard input's file as destination", "exec \"$0\" -o prog.bas - < prog.bas", 55,
       "tavelorn: prog.bas: File already open\n"},
      {"a device that fills", "exec \"$0\" -o - prog.bas > /dev/full", 61, "tavelorn: standard output: Disk full\n"},
      {"closed", "exec \"$0\" -o - prog.bas >&-", 52, "tavelorn: standard output: Bad file name\n"},
      {"a reader that leaves", "\"$0\" -o - big.bas | head -c 100 > head.out; exit \"${PIPESTATUS[0]}\"", 141, ""},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    folder.Write("big.bas", SourceOf(lines));
    const ProgramRun run = RunProgram("bash", {"-c", c.script, TAVELORN_BINARY}, folder.path(), "");
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    EXPECT_EQ(folder.Read("prog.bas"), kThreeLines) << c.what;
    EXPECT_FALSE(folder.Exists("out.lst")) << c.what;
    if (folder.Exists("head.out")) {
      EXPECT_EQ(folder.Read("head.out"), ShortLinesListing(lines, "big.bas").substr(0, 100));
    }
  }
}

// Nothing of the console's text is ever written into a source, whatever
// carries it (the screen, CON, SCRN:, CONS:, the messages) and however the
// stream was opened (appended, read and written in place): a standard
// stream on a file that is a source is refused with 55 before the source
// is read, the banner and prompts the dialogue wrote before it knew the
// source never reach the file, and the refusal goes to the stream that is
// not the source, or nowhere. A source that failed to open does not hide
// the one that did.
TEST(EndToEndStreams, TheConsoleNeverWritesIntoASource) {
  struct Case {
    std::string what;
    std::string script;  // run by bash with the program as $0
    int status;
    std::string errors;
    std::string output;
  };
  const std::string kRefused = "File already open\r\n\a";
  const std::vector<Case> cases = {
      {"the dialogue's standard output appended", "printf 's.bas\\nout.lst\\n' | \"$0\" >> s.bas", 55, kRefused, ""},
      {"CON over the source in place", "printf 's.bas\\ncon\\n' | \"$0\" 1<> s.bas", 55, kRefused, ""},
      {"SCRN:, both streams appended", "printf 's.bas\\nscrn:\\n' | \"$0\" >> s.bas 2>&1", 55, "", ""},
      {"CONS:, standard error appended", "printf 's.bas\\ncons:\\n' | \"$0\" 2>> s.bas", 55, "", ""},
      {"-o cons: over the source in place", "exec \"$0\" -o cons: s.bas 1<> s.bas", 55,
       "tavelorn: standard output: File already open\n", ""},
      {"-o scrn:, appended", "exec \"$0\" -o scrn: s.bas >> s.bas", 55,
       "tavelorn: standard output: File already open\n", ""},
      {"a missing source beside it, standard error appended", "exec \"$0\" -o out.lst nosuch.bas s.bas 2>> s.bas", 53,
       "", ""},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("s.bas", kThreeLines);
    const ProgramRun run = RunProgram("bash", {"-c", c.script, TAVELORN_BINARY}, folder.path(), "");
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    if (c.what.starts_with("CONS:")) {
      EXPECT_TRUE(run.output.ends_with("(LPT1:)? cons:\r\n" + kRefused)) << c.what << run.output;
    } else {
      EXPECT_EQ(run.output, c.output) << c.what;
    }
    EXPECT_EQ(folder.Read("s.bas"), kThreeLines) << c.what;
    EXPECT_FALSE(folder.Exists("out.lst")) << c.what;
  }
}

// CON, SCRN: and CONS: as the destination fail as a file would when their
// text cannot be written: a full disk is 61 ("Disk full"), a reader that
// has gone 57 in the dialogue and 141 on a command line (quietly, as for
// "-o -").
TEST(EndToEndStreams, ConsoleDestinationsFailAsFilesWould) {
  struct Case {
    std::string what;
    std::string script;  // run by bash with the program as $0
    int status;
    std::string errors;
  };
  const std::string kStatusOfTheProgram = "; exit \"${PIPESTATUS[1]}\"";
  const std::vector<Case> cases = {
      {"CON on a full device", "printf 'big.bas\\ncon\\n' | \"$0\" > /dev/full" + kStatusOfTheProgram, 61, ""},
      {"SCRN: on a full device", "printf 'big.bas\\nscrn:\\n' | \"$0\" > /dev/full" + kStatusOfTheProgram, 61, ""},
      {"CONS: whose reader leaves",
       "printf 'big.bas\\ncons:\\n' | \"$0\" | head -c 100 > /dev/null" + kStatusOfTheProgram, 57, ""},
      {"-o scrn: on a full device", "exec \"$0\" -o scrn: big.bas > /dev/full", 61, "tavelorn: scrn: Disk full\n"},
      {"-o cons: whose reader leaves", "\"$0\" -o cons: big.bas | head -c 100 > /dev/null; exit \"${PIPESTATUS[0]}\"",
       141, ""},
  };
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("big.bas", SourceOf(NumberedLines(20000)));
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram("bash", {"-c", c.script, TAVELORN_BINARY}, folder.path(), "");
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
  }
}

// A file that can grow no further (a file size limit, as a full disk)
// holds exactly the start of the console's text, up to the limit, whether
// the limit is met in the middle of the listing or when CON's last text
// is written out at its close; the run ends with 61.
TEST(EndToEndStreams, ConsoleDestinationOnAFullFileKeepsWhatFit) {
  struct Case {
    int lines;
    int limit_kib;
  };
  for (const Case& c : {Case{20000, 64}, Case{100, 1}}) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.limit_kib << " KiB");
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("m.bas", SourceOf(NumberedLines(c.lines)));
    const std::string answers = "printf 'm.bas\\ncon\\n' | ";
    const ProgramRun whole = RunProgram("bash", {"-c", answers + "\"$0\" > whole.out", TAVELORN_BINARY},
                                        folder.path(), "");
    ASSERT_EQ(whole.exit_status, 0);
    const std::string limited = "trap '' XFSZ; ulimit -f " + std::to_string(c.limit_kib) + "; " + answers +
                                "\"$0\" > cut.out; exit \"${PIPESTATUS[1]}\"";
    const ProgramRun cut = RunProgram("bash", {"-c", limited, TAVELORN_BINARY}, folder.path(), "");
    EXPECT_EQ(cut.exit_status, 61);
    const std::size_t room = static_cast<std::size_t>(c.limit_kib) * 1024;
    ASSERT_GT(folder.Read("whole.out").size(), room);
    EXPECT_EQ(folder.Read("cut.out"), folder.Read("whole.out").substr(0, room));
  }
}

// Standard input that fails to be read in the middle of a source (here a
// terminal whose other side has closed) is a device's read error, with the
// lines read before it listed, never the end of the source.
TEST(EndToEndStreams, StandardInputThatFailsMidSourceIsAReadError) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.MakeSlaveRaw();
  ASSERT_EQ(fcntl(pty.slave(), F_SETFD, FD_CLOEXEC), 0);  // the program holds none of the slave
  StartedProgram program(TAVELORN_BINARY, {"-q", "-o", "out.lst", "-"}, folder.path(), pty.master());
  ASSERT_EQ(write(pty.slave(), "10 A\n20 B\n", 10), 10);
  int unread = -1;
  ASSERT_TRUE(WaitUntil([&] {
    return ioctl(pty.master(), FIONREAD, &unread) == 0 && unread == 0 && program.MainWaitsInPoll();
  }));
  pty.CloseSlave();
  const ProgramRun run = program.Finish();
  EXPECT_EQ(run.exit_status, 57);
  EXPECT_EQ(run.errors, "tavelorn: standard input: Device I/O error\n");
  EXPECT_EQ(folder.Read("out.lst"), Opening() + Body("10 A") + Body("20 B"));
}

// A standard stream the program was started without is a file number that
// is not open (52), never an empty source or a destination that takes
// nothing: for the answers, as the source, as CON, SCRN: or CONS: written;
// the file it would have been is not created. The numbers of the closed streams are
// taken by no file the run opens, so a listing holds nothing but itself
// even when every stream is closed.
TEST(EndToEndStreams, ClosedStandardStreamsAreFileNumbersThatAreNotOpen) {
  struct Case {
    std::string what;
    std::string script;  // run by bash with the program as $0
    int status;           // the message is seen where standard output is open
    std::string listing;  // what out.lst holds afterwards
  };
  const std::string kNone = "<missing>";
  const std::vector<Case> cases = {
      {"standard input, for the answers", "exec \"$0\" <&-", 52, kNone},
      {"standard input, as the source", "exec \"$0\" -o out.lst - <&-", 52, kNone},
      {"standard output, as CON", "printf 'prog\\nCON\\n' | \"$0\" >&-", 52, kNone},
      {"standard output, as SCRN:", "printf 'prog\\nSCRN:\\n' | \"$0\" >&-", 52, kNone},
      {"standard output, as CONS:", "printf 'prog\\nCONS:\\n' | \"$0\" >&-", 52, kNone},
      {"standard output, for the console alone", "printf 'prog\\nout.lst\\n' | \"$0\" >&-", 0,
       ShortLinesListing({"a", "b", "c"}, "prog.bas")},
      {"every stream, on the command line", "exec \"$0\" -o out.lst lf.bas <&- >&- 2>&-", 0,
       ShortLinesListing({"a", "b"}, "lf.bas")},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    folder.Write("lf.bas", "a\nb\n");
    const ProgramRun run = RunProgram("bash", {"-c", c.script, TAVELORN_BINARY}, folder.path(), "");
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    if (c.status != 0 && c.script.find(">&-") == std::string::npos) {
      if (c.script.find(" -o ") != std::string::npos) {  // a command line's message is on standard error
        EXPECT_EQ(run.errors, "tavelorn: standard input: Bad file name\n") << c.what;
      } else {
        ExpectEndedWith(run, ErrorCode::BadFileNameOrNumber, c.what);
      }
    }
    EXPECT_EQ(folder.Read("out.lst"), c.listing) << c.what;
  }
}

// --- Errors from the host ------------------------------------------------------------

TEST(EndToEndErrors, EachFailureEndsWithItsMessage) {
  struct Case {
    std::string what;
    std::string answers;
    ErrorCode code;
    std::string listing;  // what out.lst holds afterwards
  };
  const std::string kNone = "<missing>";
  const std::vector<Case> cases = {
      {"missing source", "nosuch\nout.lst\n", ErrorCode::FileNotFound, kNone},
      {"missing directory", "nodir\\prog\nout.lst\n", ErrorCode::PathNotFound, kNone},
      {"the source as destination", "prog\nprog.bas\n", ErrorCode::FileAlreadyOpen, kNone},
      {"the source with its drive", "prog\nC:PROG.BAS\n", ErrorCode::FileAlreadyOpen, kNone},
      {"a link to the source", "prog\nlink.lst\n", ErrorCode::FileAlreadyOpen, kNone},
      {"a link loop as source", "loop.lst\nout.lst\n", ErrorCode::PathFileAccessError, kNone},
      {"a link loop as destination", "prog\nloop.lst\n", ErrorCode::PathFileAccessError, kNone},
      {"a loop of two links", "ring.lst\nout.lst\n", ErrorCode::PathFileAccessError, kNone},
      {"a link to a name too long for the host, as source", "long.lst\nout.lst\n", ErrorCode::BadFileName, kNone},
      {"a link to a name too long for the host, as destination", "prog\nlong.lst\n", ErrorCode::BadFileName,
       kNone},
      {"a link into a missing folder", "prog\nnowhere.lst\n", ErrorCode::PathNotFound, kNone},
      {"a directory as source", "sub\nout.lst\n", ErrorCode::PathFileAccessError, kNone},
      {"a directory as destination", "prog\nsub\n", ErrorCode::PathFileAccessError, kNone},
      {"a device that takes fewer bytes", "prog\n/dev/full\n", ErrorCode::DeviceIoError, kNone},
      {"pipe", "pipe:\nout.lst\n", ErrorCode::FeatureRemoved, kNone},
      {"keyboard as destination", "prog\nkybd:\n", ErrorCode::BadFileMode, kNone},
      {"keyboard as source", "kybd:\nout.lst\n", ErrorCode::IllegalFunctionCall, Opening()},
      {"no such printer port", "prog\nLPT4:\n", ErrorCode::BadFileName, kNone},
      {"input ends before the first answer", "", ErrorCode::InputPastEndOfFile, kNone},
      {"input ends before the second answer", "prog\n", ErrorCode::InputPastEndOfFile, kNone},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    fs::create_directory(folder.Path("sub"));
    fs::create_directory(folder.Path("sub.bas"));
    fs::create_symlink("prog.bas", folder.Path("link.lst"));
    fs::create_symlink("loop.lst", folder.Path("loop.lst"));
    fs::create_symlink("ring.lst", folder.Path("ring2.lst"));
    fs::create_symlink("ring2.lst", folder.Path("ring.lst"));
    fs::create_symlink(std::string(256, 'n'), folder.Path("long.lst"));
    fs::create_symlink("nosuch/out.lst", folder.Path("nowhere.lst"));
    ExpectEndedWith(RunIn(folder, c.answers), c.code, c.what);
    EXPECT_EQ(folder.Read("prog.bas"), kThreeLines) << c.what;
    EXPECT_EQ(folder.Read("out.lst"), c.listing) << c.what;
  }
}

TEST_F(EndToEndTest, DeletedWorkingDirectoryIsAnUnavailableDevice) {
  fs::create_directory(folder_.Path("gone"));
  ProgramRun run = RunProgram("sh", {"-c", "cd gone && rmdir ../gone && exec \"$0\"", TAVELORN_BINARY},
                              folder_.path(), "prog\nout.lst\n");
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.errors, "");
  ExpectEndedWith(run, ErrorCode::DeviceUnavailable, "deleted working directory");
  EXPECT_EQ(EntryCount(folder_), 0u);
}

// The program started in a folder whose host path is longer than the host
// takes: names relative to it, and names that climb out of it, are found.
TEST(EndToEndDeep, WorkingFolderDeeperThanTheHostPathLimit) {
  TempFolder top;
  ASSERT_TRUE(top.ok());
  DeepFolder deep(top.path(), 25);
  ASSERT_TRUE(deep.ok());
  WriteAt(deep.fd(), "prog.bas", kThreeLines);
  WriteAt(deep.parent_fd(), "upper.bas", "u\r\n");
  int started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(started_in, 0);
  ASSERT_EQ(fchdir(deep.fd()), 0);
  ProgramRun here = RunProgram(TAVELORN_BINARY, {}, ".", "prog\nout.lst\n");
  ProgramRun above = RunProgram(TAVELORN_BINARY, {}, ".", "..\\upper.bas\n..\\up.lst\n");
  ProgramRun itself = RunProgram(TAVELORN_BINARY, {}, ".", "prog\n..\\" + std::string(200, 'd') + "\\prog.bas\n");
  EXPECT_EQ(fchdir(started_in), 0);
  close(started_in);
  EXPECT_EQ(here.exit_status, 0) << here.output;
  EXPECT_EQ(ReadAt(deep.fd(), "out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
  EXPECT_EQ(above.exit_status, 0) << above.output;
  EXPECT_EQ(ReadAt(deep.parent_fd(), "up.lst"), ShortLinesListing({"u"}, "..\\upper.bas"));
  ExpectEndedWith(itself, ErrorCode::FileAlreadyOpen, "the source by another name");
}

// Sets or clears the immutable flag; false where the file system or the
// user's rights do not allow it.
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// Root writes files whatever their mode says; the immutable flag refuses
// root too, where the file system has it.
TEST_F(EndToEndTest, ReadOnlyDestinationIsRefused) {
  folder_.Write("prog.bas", kThreeLines);
  folder_.Write("ro.lst", "keep");
  const std::string locked = folder_.Path("ro.lst");
  chmod(locked.c_str(), 0444);
  const bool immutable = geteuid() == 0 && SetImmutable(locked, true);
  if (geteuid() == 0 && !immutable) GTEST_SKIP() << "running as root, and the file system has no immutable flag";
  ProgramRun run = RunIn(folder_, "prog\nro.lst\n");
  if (immutable) SetImmutable(locked, false);
  ExpectEndedWith(run, ErrorCode::PathFileAccessError, "read-only destination");
  EXPECT_EQ(folder_.Read("ro.lst"), "keep");
}

// --- Unusual sources and answers ------------------------------------------------------

TEST(EndToEndSources, UnusualBytesEndWithoutACrash) {
  struct Case {
    std::string what;
    std::string source;
    std::string body;     // the listing between the opening line and the form feed
    ErrorCode code;       // None: the run succeeds
  };
  const std::string longest(32767, 'x');
  const std::vector<Case> cases = {
      {"a line of 32767 bytes", longest + "\r\n", Body(longest.substr(0, 76)) + L(" " + longest.substr(76)),
       ErrorCode::None},
      {"a line over 32767 bytes", "first\r\n" + longest + "x\r\nafter\r\n", Body("first"),
       ErrorCode::IllegalFunctionCall},
      {"only NUL bytes", std::string(1000, '\0'), Body(""), ErrorCode::None},
      {"a byte 26 in the middle",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       Body("a") + Body("b"), ErrorCode::None},
      {"CR line ends", "a\rb\rc\r", Body("a") + Body("b") + Body("c"), ErrorCode::None},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", c.source);
    ProgramRun run = RunIn(folder, "prog\nout.lst\n");
    if (c.code == ErrorCode::None) {
      EXPECT_EQ(run.exit_status, 0) << c.what;
      EXPECT_EQ(folder.Read("out.lst"), Opening() + c.body + FormFeed() + IndexHead("prog.bas")) << c.what;
      EXPECT_EQ(Beeps(run.output), 0) << c.what;
    } else {
      EXPECT_EQ(folder.Read("out.lst"), Opening() + c.body) << c.what;
      ExpectEndedWith(run, c.code, c.what);
    }
  }
}

// In the dialogue an LF is data: a file with LF line ends is listed as one
// long line, and standard error says nothing.
TEST(EndToEndSources, LineFeedsAreDataInTheDialogue) {
  struct Case {
    std::string source;
    std::string body;  // the listing between the opening line and the form feed
  };
  const std::vector<Case> cases = {
      {"a\nb\nc\n", Body("a\nb\nc\n")},
      {"a\r\nb\nc\r\n", Body("a") + Body("b\nc")},
      {"a\rb\n", Body("a") + Body("b\n")},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.source);
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", c.source);
    ProgramRun run = RunProgram(TAVELORN_BINARY, {}, folder.path(), "prog\nout.lst\n");
    EXPECT_EQ(run.exit_status, 0) << what;
    EXPECT_EQ(run.errors, "") << what;
    EXPECT_EQ(folder.Read("out.lst"), Opening() + c.body + FormFeed() + IndexHead("prog.bas")) << what;
  }
}

// The text with every LF that has no CR right before it turned into CR LF,
// as unix2dos makes it.
std::string WithCrLfEnds(const std::string& text) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
    converted += text[i];
  }
  return converted;
}

// The listing with its index page titled with title instead.
std::string Retitled(const std::string& listing, const std::string& title) {
  const std::size_t heading = listing.rfind("\r\n\r\nSubroutine Index Listing\r\n");
  const std::size_t start = listing.rfind("\r\n", heading - 1) + 2;
  return listing.substr(0, start) + std::string(29, ' ') + title + listing.substr(heading);
}

// The listing the dialogue makes of a source under the name prog.bas.
std::string DialogueListing(const std::string& source) {
  TempFolder folder;
  folder.Write("prog.bas", source);
  EXPECT_EQ(RunIn(folder, "prog.bas\nout.lst\n").exit_status, 0);
  return folder.Read("out.lst");
}

// On the command line a source whose first line-end byte is an LF lists as
// the same file with CR LF line ends does, in the dialogue, from a file or
// standard input, also past the first block that the reader takes in and
// past 32 KB, where the dialogue's one long line is too long; a source
// whose first line-end byte is a CR lists as the dialogue lists it, its
// later LFs data.
TEST(EndToEndSources, LineFeedEndsOnTheCommandLine) {
  std::string lines;
  for (int i = 0; i < 12000; ++i) lines += "line " + std::to_string(i) + "\n";
  const std::string mixed = "SUB After\n" + std::string(300, 'x') + "\na\rb\nc\r\nd\n\r\ne\n\nlast";
  const std::string first_line_past_a_block = std::string(70000, '\0') + "a\nb\r\nc";
  struct Case {
    std::string what;
    std::string source;
    std::string as_listed;  // the source whose dialogue listing it must be
  };
  const std::vector<Case> cases = {
      {"LF line ends", lines + mixed, WithCrLfEnds(lines + mixed)},
      {"the first line end past a block", first_line_past_a_block, WithCrLfEnds(first_line_past_a_block)},
      {"one empty line", "\n", "\r\n"},
      {"CR LF first", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n"},
      {"CR first", "a\rb\nc", "a\rb\nc"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", c.source);
    const std::string expected = DialogueListing(c.as_listed);
    ASSERT_EQ(RunIn(folder, "", {"-o", "out.lst", "prog.bas"}).exit_status, 0) << c.what;
    EXPECT_TRUE(folder.Read("out.lst") == expected) << c.what;
    const ProgramRun piped = RunProgram("sh", {"-c", "cat prog.bas | exec \"$0\" -o - -", TAVELORN_BINARY},
                                        folder.path(), "");
    EXPECT_EQ(piped.exit_status, 0) << c.what;
    EXPECT_TRUE(piped.output == Retitled(expected, "-")) << c.what;
  }
}

// Every line of a listing, without its CR LF, that is longer than width.
std::vector<std::string> LinesWiderThan(const std::string& listing, std::size_t width) {
  std::vector<std::string> wide;
  for (std::size_t start = 0, end = 0; (end = listing.find("\r\n", start)) != std::string::npos; start = end + 2) {
    if (end - start > width) wide.push_back(listing.substr(start, end - start));
  }
  return wide;
}

// On the command line a tab moves to the next multiple of 8 columns, as
// expand does, before the line is measured and cut at 76: a source indented
// with tabs prints no line past 80 columns, and its index shows the
// expanded line. --tabs sets the stops, --tabs=0 keeps tabs as they are,
// as the dialogue always does.
TEST(EndToEndSources, TabsExpandOnTheCommandLine) {
  std::string source = "\tSUB Draw\t(x%, y%)\t' draws the ships\r\n";
  for (int i = 0; i < 200; ++i) {
    source += std::string(1 + i % 6, '\t') + "IF x% > " + std::to_string(i) + " THEN\tPRINT \"ship\"\t\t' tab\tmarks\r\n";
  }
  source += "\t\t\tEND SUB\r\n";
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("prog.bas", source);
  struct Case {
    std::vector<std::string> options;
    std::string stops;  // as expand takes them; "0": none
  };
  for (const Case& c : std::vector<Case>{{{}, "8"}, {{"--tabs=4"}, "4"}, {{"--tabs", "0"}, "0"}}) {
    std::vector<std::string> words = c.options;
    words.insert(words.end(), {"-o", "out.lst", "prog.bas"});
    ASSERT_EQ(RunIn(folder, "", words).exit_status, 0) << c.stops;
    const std::string listing = folder.Read("out.lst");
    if (c.stops == "0") {
      EXPECT_TRUE(listing == DialogueListing(source));
      continue;
    }
    ASSERT_EQ(RunProgram("sh", {"-c", "expand -t \"$0\" prog.bas > expanded.bas", c.stops}, folder.path(), "")
                  .exit_status,
              0);
    EXPECT_TRUE(listing == DialogueListing(folder.Read("expanded.bas"))) << c.stops;
    EXPECT_EQ(LinesWiderThan(listing, 80), std::vector<std::string>{}) << c.stops;
    EXPECT_EQ(listing.find('\t'), std::string::npos) << c.stops;
  }
  // Printed as the dialogue lists it, with the tabs the printer expands,
  // lines run past 80 columns.
  folder.Write("tabs.lst", DialogueListing(source));
  ASSERT_EQ(RunProgram("sh", {"-c", "expand tabs.lst > printed.lst"}, folder.path(), "").exit_status, 0);
  EXPECT_FALSE(LinesWiderThan(folder.Read("printed.lst"), 80).empty());
}

// The pane's rows without their trailing blanks, once one of them reads
// `last`; empty when none does in time.
std::vector<std::string> RowsUpTo(TmuxSession& session, const std::string& last) {
  std::vector<std::string> rows;
  const bool shown = WaitUntil([&] {
    rows = session.Screen();
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return std::find(rows.begin(), rows.end(), last) != rows.end();
  });
  if (!shown) return {};
  rows.erase(std::find(rows.begin(), rows.end(), last) + 1, rows.end());
  return rows;
}

#ifdef TAVELORN_WITHOUT_CUPS_BINARY
// On a terminal a note on standard error waits for the end of the dialogue,
// so that it stands below everything the screen showed, just above the
// shell's next line.
TEST(EndToEndTerminal, NoteStandsBelowTheScreen) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  if (MachineHasAPrinterPort()) GTEST_SKIP() << "this machine has a printer port";
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("prog.bas", "a\r\n");
  folder.Write("pane.sh", "printf 'prog\\n\\n' | '" TAVELORN_WITHOUT_CUPS_BINARY "'\necho ended\nexec sleep 600\n");
  TmuxSession session(folder.path(), "pane.sh");
  ASSERT_TRUE(session.ok());
  const std::vector<std::string> rows = RowsUpTo(session, "ended");
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[rows.size() - 3] + rows[rows.size() - 2],  // wider than the pane
            "tavelorn: LPT1: has no printer device, and tavelorn was built without CUPS support");
  EXPECT_EQ(rows[rows.size() - 4], "Device unavailble");
}
#endif

// With the listing on the terminal, nothing else is written there: no
// banner and no progress line, the listing line after line, and the
// terminal's settings as they were.
TEST(EndToEndTerminal, ListingOnTheTerminalIsNeverDrawnOver) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const std::string source : {"-", "prog.bas"}) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    folder.Write("pane.sh", "stty -g > before\n'" TAVELORN_BINARY "' -o - " + source +
                                " < prog.bas\nended=$?\nstty -g > after\necho ended $ended\nexec sleep 600\n");
    TmuxSession session(folder.path(), "pane.sh");
    ASSERT_TRUE(session.ok());
    const std::vector<std::string> expected = {
        "", "  a", "  b", "  c", "", "", std::string(29, ' ') + source, "", "Subroutine Index Listing", "", "ended 0"};
    EXPECT_EQ(RowsUpTo(session, "ended 0"), expected) << source;
    EXPECT_EQ(folder.Read("after"), folder.Read("before")) << source;
  }
}

// While standard error is a terminal it shows the line being printed, in
// place, also while the source keeps the run waiting; nothing of it is left
// when the run ends, so that the shell's next line stands where it stood,
// and a failure's line stands on a row of its own.
TEST(EndToEndTerminal, ProgressLineOnStandardErrorIsErasedAtTheEnd) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  FifoSource first(folder, "slow.bas");
  FifoSource second(folder, "slow2.bas");
  ASSERT_TRUE(first.ok() && second.ok());
  folder.Write("pane.sh", "'" TAVELORN_BINARY "' -o out.lst slow.bas\necho ended $?\n'" TAVELORN_BINARY
                          "' -o out2.lst slow2\necho ended $?\nexec sleep 600\n");
  TmuxSession session(folder.path(), "pane.sh");
  ASSERT_TRUE(session.ok());
  ASSERT_TRUE(first.Feed("a\nb\nc\n"));
  EXPECT_EQ(RowsUpTo(session, "slow.bas: printing line # 3"), std::vector<std::string>{"slow.bas: printing line # 3"});
  first.Close();
  EXPECT_EQ(RowsUpTo(session, "ended 0"), std::vector<std::string>{"ended 0"});
  EXPECT_EQ(folder.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "slow.bas"));

  ASSERT_TRUE(second.Feed("a\nb\n"));
  EXPECT_EQ(RowsUpTo(session, "slow2.bas: printing line # 2"),
            (std::vector<std::string>{"ended 0", "slow2.bas: printing line # 2"}));
  ASSERT_TRUE(second.Feed(std::string(40000, 'x') + "\n"));  // a line too long for a text
  EXPECT_EQ(RowsUpTo(session, "ended 5"),
            (std::vector<std::string>{"ended 0", "tavelorn: slow2.bas: Error # 5  has occured", "ended 5"}));
}

// On a terminal's standard error the progress line is drawn in place, from
// the start of its row and cut to the window's width, and erased at the end,
// so that nothing of it is left; -q draws nothing.
TEST(EndToEndTerminal, ProgressLineIsDrawnInPlaceUnlessQuiet) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("a_long_name.bas", SourceOf(NumberedLines(20000)));
  for (const bool quiet : {false, true}) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    terminal.MakeSlaveRaw();
    terminal.SetWindowSize(20, 25);
    std::vector<std::string> words = {"-c", "tty=$1; shift; exec \"$0\" \"$@\" 2> \"$tty\"", TAVELORN_BINARY,
                                      terminal.SlavePath(), "-o", "out.lst", "a_long_name.bas"};
    if (quiet) words.push_back("-q");
    const ProgramRun run = RunProgram("sh", words, folder.path(), "");
    EXPECT_EQ(run.exit_status, 0) << quiet;
    const std::string shown = terminal.Received();
    if (quiet) {
      EXPECT_EQ(shown, "");
      continue;
    }
    EXPECT_TRUE(shown.starts_with("\ra_long_name.bas: pr\x1b[K")) << ::testing::PrintToString(shown);  // 19 columns
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.find('\n'), std::string::npos);
  }
}

// An answer keeps 255 characters; each one past them beeps and is dropped.
TEST(EndToEndSources, LongAnswersKeep255Characters) {
  const std::string kept = std::string(251, ' ') + "prog";
  for (std::size_t extra : {std::size_t{0}, std::size_t{45}}) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    ProgramRun run = RunIn(folder, kept + std::string(extra, 'x') + "\nout.lst\n");
    EXPECT_EQ(run.exit_status, 0) << extra;
    EXPECT_NE(run.output.find("? " + kept + std::string(extra, '\a') + "\r\n"), std::string::npos) << extra;
    EXPECT_EQ(Beeps(run.output), static_cast<long>(extra));
    EXPECT_EQ(folder.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas")) << extra;
  }
}

}  // namespace
}  // namespace tav::test
