// The built program on real files: answers on standard input from a pipe,
// console text into a file, the listing on disk, the errors Linux really
// produces, and sources that push the reader to its limits.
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
#include "support/binary_run.h"
#include "support/deep_folder.h"
#include "support/listing_bytes.h"
#include "support/reported_errors.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

namespace fs = std::filesystem;

const std::string kThreeLines = "a\r\nb\r\nc\r\n";

// Nothing on standard error, but for the note of a build without CUPS
// support on why a printer port without a device has no printer.
bool NoErrorsButABuildsNote(const std::string& errors) {
  return errors.empty() ||
         (errors.ends_with("built without CUPS support\n") && std::count(errors.begin(), errors.end(), '\n') == 1);
}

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

TEST_F(EndToEndTest, CommandTailFindsTheSourceInAnyCaseAndWantsThePrinter) {
  if (MachineHasAPrinterPort()) GTEST_SKIP() << "this machine has a printer port";
  folder_.Write("PROG.bas", kThreeLines);
  ProgramRun run = RunIn(folder_, "", {"prog"});
  EXPECT_EQ(run.output.find("Enter"), std::string::npos);
  ExpectEndedWith(run, ErrorCode::DeviceUnavailable, "command tail");
}

// Two words name the source and the destination: no prompt, the listing in
// a new file under the name as typed, titled with the source as typed; the
// source itself as the destination is refused and left as it was.
TEST_F(EndToEndTest, TwoWordsListTheSourceOnTheDestination) {
  folder_.Write("prog.bas", kThreeLines);
  ProgramRun run = RunIn(folder_, "", {"prog.bas", "Prog.Lst"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output.find("Enter"), std::string::npos);
  EXPECT_NE(run.output.find("printing line # 3 \r\n"), std::string::npos);
  EXPECT_EQ(folder_.Read("Prog.Lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
  ExpectEndedWith(RunIn(folder_, "", {"prog", "PROG.BAS"}), ErrorCode::FileAlreadyOpen, "the source as destination");
  EXPECT_EQ(folder_.Read("prog.bas"), kThreeLines);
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
  EXPECT_EQ(RunIn(folder_, "", {"prog", "out.lst"}).exit_status, 0);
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

// The names DOS refuses are the host entries they spell: a long source into
// a new file with blanks in its name, the listing titled with the source as
// typed.
TEST_F(EndToEndTest, HostNamesAsTheShellGivesThem) {
  folder_.Write("my_long_program.bas", kThreeLines);
  ProgramRun run = RunIn(folder_, "", {"my_long_program.bas", "My Listing.txt"});
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(folder_.Read("My Listing.txt"), ShortLinesListing({"a", "b", "c"}, "my_long_program.bas"));
  EXPECT_EQ(EntryCount(folder_), 2u);

  // A host name that reads like a DOS device is the file of that name.
  folder_.Write("con.tar.gz", "con\r\n");
  EXPECT_EQ(RunIn(folder_, "", {"con.tar.gz", "prn.out.txt"}).exit_status, 0);
  EXPECT_EQ(folder_.Read("prn.out.txt"), ShortLinesListing({"con"}, "con.tar.gz"));

  // In a folder named as given, or in another letter case; a destination
  // whose folder is missing is not found.
  fs::create_directory(folder_.Path("Long Folder"));
  EXPECT_EQ(RunIn(folder_, "", {"my_long_program", "long folder/Out File.txt"}).exit_status, 0);
  EXPECT_EQ(folder_.Read("Long Folder/Out File.txt"), ShortLinesListing({"a", "b", "c"}, "my_long_program.bas"));
  ExpectEndedWith(RunIn(folder_, "", {"my_long_program.bas", "no folder/Out File.txt"}), ErrorCode::PathNotFound,
                  "a missing folder");
}

// As the source, the entry of exactly the name given wins, then the first in
// byte order of those equal to it but for letter case; a destination that
// exists in another letter case is that file.
TEST_F(EndToEndTest, HostNameSpelledAsGivenThenInAnotherCase) {
  folder_.Write("Long_Name.bas", "upper\r\n");
  folder_.Write("long_name.BAS", "lower\r\n");
  folder_.Write("my listing.TXT", "old");
  EXPECT_EQ(RunIn(folder_, "", {"long_name.BAS", "My Listing.txt"}).exit_status, 0);
  EXPECT_EQ(folder_.Read("my listing.TXT"), ShortLinesListing({"lower"}, "long_name.BAS"));
  EXPECT_EQ(RunIn(folder_, "", {"LONG_NAME.bas", "My Listing.txt"}).exit_status, 0);
  EXPECT_EQ(folder_.Read("my listing.TXT"), ShortLinesListing({"upper"}, "LONG_NAME.bas"));
  EXPECT_FALSE(folder_.Exists("My Listing.txt"));
}

// The source under another name, a host name, its alias or the host name
// spelled another way, is refused as the destination and left as it was.
TEST_F(EndToEndTest, SourceUnderAnotherNameIsNoDestination) {
  folder_.Write("my_long_program.bas", kThreeLines);
  const std::string up_and_back = "../" + fs::path(folder_.path()).filename().string() + "/my_long_program.bas";
  for (const std::string& destination : std::vector<std::string>{"MY_LON~1.BAS", "./my_long_program.bas", up_and_back}) {
    ExpectEndedWith(RunIn(folder_, "", {"my_long_program.bas", destination}), ErrorCode::FileAlreadyOpen, destination);
    EXPECT_EQ(folder_.Read("my_long_program.bas"), kThreeLines) << destination;
  }
}

// A command line the DOS rules refuse, with no host entry behind it, gives
// the bytes it always gave; one word that names a host entry lists it on
// LPT1:, also when it is longer than a command tail.
TEST_F(EndToEndTest, OneWordHostNames) {
  if (MachineHasAPrinterPort()) GTEST_SKIP() << "this machine has a printer port";
  const std::string refused = "\r\n\r\n\r\n\r\n" + std::string(kBanner) + "\r\n\r\nBad file name\r\n\a";
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"my_long_program.bas"}, {"a,b"}, {"LPT4:"}, {"x.y.z"}, {"long", "name", "of.three.words"}}) {
    ProgramRun run = RunIn(folder_, "", words);
    EXPECT_EQ(run.exit_status, 64) << words[0];
    EXPECT_EQ(run.output, refused) << words[0];
  }
  folder_.Write("my_long_program.bas", kThreeLines);
  std::string deep = "a_folder_with_a_long_name";
  for (int i = 0; i < 5; ++i) deep += "/a_folder_with_a_long_name";
  fs::create_directories(folder_.Path(deep));
  folder_.Write(deep + "/Prog.Bas", kThreeLines);
  for (const std::string& word : std::vector<std::string>{"my_long_program.bas", "my_long_program", deep + "/Prog.Bas"}) {
    ExpectEndedWith(RunIn(folder_, "", {word}), ErrorCode::DeviceUnavailable, word);  // found, and LPT1: is not
  }
}

// --- Standard input and output -------------------------------------------------------

// The run as its console shows it when the console text went to standard
// error.
ProgramRun ConsoleOnStandardError(ProgramRun run) {
  run.output = run.errors;
  return run;
}

// "-" is standard input as the source, read as CON is (a byte 26 is data),
// and standard output as the destination, which gets the very bytes that a
// listing file gets; the console text goes to standard error, as it goes to
// standard output beside a listing file.
TEST_F(EndToEndTest, DashIsStandardInputAndStandardOutput) {
  const std::string source = "a\r\nb\x1a" "c\r\nSUB One\r\n";
  folder_.Write("prog.bas", source);
  struct Case {
    std::vector<std::string> words;
    std::string into_a_file;  // the source of the same run into a listing file
    std::string listing;
  };
  const std::vector<Case> cases = {
      {{"-", "-"}, "-",
       Opening() + Body("a") + Body("b\x1a" "c") + Fillers(59) + PageBreak(1) + Body("SUB One") + FormFeed() +
           IndexHead("-") + IndexLine(2, "SUB One")},
      {{"prog.bas", "-"}, "prog.bas", ShortLinesListing({"a", "b"}, "prog.bas")},
  };
  for (const Case& c : cases) {
    const ProgramRun into_a_file = RunIn(folder_, source, {c.into_a_file, "ref.lst"});
    ASSERT_EQ(into_a_file.exit_status, 0) << c.words[0];
    ProgramRun run = RunProgram(TAVELORN_BINARY, c.words, folder_.path(), source);
    EXPECT_EQ(run.exit_status, 0) << c.words[0];
    EXPECT_EQ(run.output, c.listing) << c.words[0];
    EXPECT_EQ(run.output, folder_.Read("ref.lst")) << c.words[0];
    EXPECT_EQ(run.errors, into_a_file.output) << c.words[0];
  }
}

// "-" is a standard stream only as a whole word on the command line: alone
// it is standard input listed on LPT1: (no -.bas is looked for), while a
// file named -.bas is listed when its name is typed at the prompt or given
// as ./-.bas.
TEST_F(EndToEndTest, DashIsAStreamOnlyAsAWordOfTheCommandLine) {
  if (!MachineHasAPrinterPort()) {
    ExpectEndedWith(RunIn(folder_, kThreeLines, {"-"}), ErrorCode::DeviceUnavailable, "- alone");
  }
  folder_.Write("-.bas", kThreeLines);
  struct Case {
    std::string answers;
    std::vector<std::string> words;
    std::string title;
  };
  for (const Case& c : {Case{"-\nout.lst\n", {}, "-.bas"}, Case{"", {"./-.bas", "out.lst"}, "./-.bas"}}) {
    EXPECT_EQ(RunIn(folder_, c.answers, c.words).exit_status, 0) << c.title;
    EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, c.title)) << c.title;
  }
}

// The standard streams fail as files would, with the message on standard
// error: the source appended to, or standard input's file named as the
// destination (for "-" and for CON alike), is refused and left as it was; a
// standard output that fills is a full disk, a closed one a file number that
// is not open, and one whose reader leaves ends the run as a pipe named as
// the destination does, with what it read the start of the listing.
TEST_F(EndToEndTest, StandardStreamsFailAsFilesWould) {
  const std::vector<std::string> lines = NumberedLines(20000);
  struct Case {
    std::string what;
    std::string script;  // run by bash with the program as $0
    ErrorCode code;
  };
  const std::vector<Case> cases = {
      {"the source appended to", "exec \"$0\" prog.bas - >> prog.bas", ErrorCode::FileAlreadyOpen},
      {"standard input's file as destination", "exec \"$0\" - prog.bas < prog.bas >&2", ErrorCode::FileAlreadyOpen},
      {"CON's file as destination", "exec \"$0\" CON prog.bas < prog.bas >&2", ErrorCode::FileAlreadyOpen},
      {"a device that fills", "exec \"$0\" prog.bas - > /dev/full", ErrorCode::DiskFull},
      {"closed", "exec \"$0\" prog.bas - >&-", ErrorCode::BadFileNameOrNumber},
      {"a reader that leaves", "\"$0\" big.bas - | head -c 100 > head.out; exit \"${PIPESTATUS[0]}\"",
       ErrorCode::DeviceIoError},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    folder.Write("big.bas", SourceOf(lines));
    const ProgramRun run = RunProgram("bash", {"-c", c.script, TAVELORN_BINARY}, folder.path(), "");
    EXPECT_FALSE(run.timed_out) << c.what;
    ExpectEndedWith(ConsoleOnStandardError(run), c.code, c.what);
    EXPECT_EQ(folder.Read("prog.bas"), kThreeLines) << c.what;
    if (folder.Exists("head.out")) {
      EXPECT_EQ(folder.Read("head.out"), ShortLinesListing(lines, "big.bas").substr(0, 100));
    }
  }
}

// A standard stream the program was started without is a file number that
// is not open (52), never an empty source or a destination that takes
// nothing: for the answers, as the source, as CON, SCRN: or CONS: written;
// the file it would have been is not created. The numbers of the closed streams are
// taken by no file the run opens, so a listing holds nothing but itself
// even when every stream is closed and a note is written for the source.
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
      {"standard input, as the source", "exec \"$0\" - out.lst <&-", 52, kNone},
      {"standard output, as CON", "printf 'prog\\nCON\\n' | \"$0\" >&-", 52, kNone},
      {"standard output, as SCRN:", "printf 'prog\\nSCRN:\\n' | \"$0\" >&-", 52, kNone},
      {"standard output, as CONS:", "printf 'prog\\nCONS:\\n' | \"$0\" >&-", 52, kNone},
      {"standard output, for the console alone", "printf 'prog\\nout.lst\\n' | \"$0\" >&-", 0,
       ShortLinesListing({"a", "b", "c"}, "prog.bas")},
      {"every stream, with a note for the source", "exec \"$0\" lf.bas out.lst <&- >&- 2>&-", 0,
       ShortLinesListing({"a\nb\n"}, "lf.bas")},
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
      ExpectEndedWith(run, ErrorCode::BadFileNameOrNumber, c.what);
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

// A file with LF line ends is listed as one long line, with the console
// text of any one-line source, and standard error says why; an LF after the
// first line says nothing.
TEST(EndToEndSources, LineFeedEndsAreToldOnStandardError) {
  const std::string told =
      "tavelorn: prog.bas: lines end at CR or CR LF, not LF alone; run unix2dos on it\n";
  struct Case {
    std::string source;
    std::string body;  // the listing between the opening line and the form feed
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"a\nb\nc\n", Body("a\nb\nc\n"), told},
      {"\n", Body("\n"), told},
      {"a\r\nb\nc\r\n", Body("a") + Body("b\nc"), ""},
      {"a\rb\n", Body("a") + Body("b\n"), ""},
  };
  TempFolder reference;
  ASSERT_TRUE(reference.ok());
  reference.Write("prog.bas", "x\r\n");
  const std::string one_line_console = RunIn(reference, "prog\nout.lst\n").output;
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.source);
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", c.source);
    ProgramRun run = RunProgram(TAVELORN_BINARY, {}, folder.path(), "prog\nout.lst\n");
    EXPECT_EQ(run.exit_status, 0) << what;
    EXPECT_EQ(run.errors, c.errors) << what;
    EXPECT_EQ(folder.Read("out.lst"), Opening() + c.body + FormFeed() + IndexHead("prog.bas")) << what;
    if (!c.errors.empty()) {
      EXPECT_EQ(run.output, one_line_console) << what;
    }
  }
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

// On a terminal the note waits for the end of the run, so that it stands
// below everything the screen showed, just above the shell's next line.
TEST(EndToEndTerminal, LineFeedNoteStandsBelowTheScreen) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("prog.bas", "a\nb\n");
  folder.Write("pane.sh", "printf 'prog\\nout.lst\\n' | '" TAVELORN_BINARY "'\necho ended\nexec sleep 600\n");
  TmuxSession session(folder.path(), "pane.sh");
  ASSERT_TRUE(session.ok());
  const std::vector<std::string> rows = RowsUpTo(session, "ended");
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 2], "tavelorn: prog.bas: lines end at CR or CR LF, not LF alone; run unix2dos on it");
  EXPECT_EQ(rows[rows.size() - 3], "Enter the name of the output port (LPT1:)? out.lst");
  EXPECT_EQ(rows[0], "printing line # 1");
}

// With the listing shown on the terminal, the console's text there is
// plain lines without the progress line, so that nothing is drawn over the
// listing: the banner, then the listing, line after line, and the
// terminal's settings as they were.
TEST(EndToEndTerminal, ListingOnTheTerminalIsNeverDrawnOver) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const std::string source : {"-", "prog.bas"}) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.Write("prog.bas", kThreeLines);
    folder.Write("pane.sh", "stty -g > before\n'" TAVELORN_BINARY "' " + source +
                                " - < prog.bas\nended=$?\nstty -g > after\necho ended $ended\nexec sleep 600\n");
    TmuxSession session(folder.path(), "pane.sh");
    ASSERT_TRUE(session.ok());
    const std::vector<std::string> expected = {
        "", "", "", "", kBanner, "", "", "  a", "  b", "  c", "", "", std::string(29, ' ') + source, "",
        "Subroutine Index Listing", "", "ended 0"};
    EXPECT_EQ(RowsUpTo(session, "ended 0"), expected) << source;
    EXPECT_EQ(folder.Read("after"), folder.Read("before")) << source;
  }
}

// With the listing on standard output and standard error on the terminal,
// the console is drawn there as it is on standard output: the progress line
// on row 1.
TEST(EndToEndTerminal, ConsoleOnStandardErrorIsDrawnAsEver) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("prog.bas", kThreeLines);
  folder.Write("pane.sh", "'" TAVELORN_BINARY "' prog.bas - > out.lst\necho ended $?\nexec sleep 600\n");
  TmuxSession session(folder.path(), "pane.sh");
  ASSERT_TRUE(session.ok());
  const std::vector<std::string> rows = RowsUpTo(session, "ended 0");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "printing line # 3");
  EXPECT_NE(std::find(rows.begin(), rows.end(), kBanner), rows.end());
  EXPECT_EQ(folder.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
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
