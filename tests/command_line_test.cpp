// The command line: no word is the dialogue; any word is the Linux tool's,
// parsed as getopt_long parses; -h, --help and --version answered by the
// built program before the console is touched, and a wrong command line
// refused before anything is opened.
#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "job/job_driver.h"
#include "pseudo_terminal.h"
#include "support/binary_run.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

using Kind = CommandLine::Kind;

// Splits at runs of blanks and line ends, so texts that differ just in spacing give equal lists;
// the version test compares its answer with the banner this way.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// What a listing's command line asks for, in the request's own terms.
struct Asked {
  // The rows below fill these members by position, so their order is part of the tables: {{"a"},
  // "", "", true, true} sets raw and quiet. A member added in the middle would shift the values
  // after it.
  std::vector<std::string> sources;
  std::string destination = {};
  std::string queue = {};
  bool raw = false;
  bool quiet = false;
  int tab_stops = 8;
  bool pdf = false;
  std::optional<PaperSize> paper = std::nullopt;
  bool header = true;
  // Compares every member, so a row also checks that the options it doesn't mention kept their
  // defaults.
  bool operator==(const Asked&) const = default;
};

// Fills Asked by position too. raw and quiet are both bool, so a swap of the two here would still
// compile.
Asked AskedOf(const ListingRequest& request) {
  return {request.sources, request.destination, request.queue, request.raw,   request.quiet,
          request.tab_stops, request.pdf,         request.paper, request.header};
}

TEST(ParseCommandLine, OptionsAsGetoptLongHasThem) {
  struct Case {
    std::vector<std::string> words;
    Asked asked;
  };
  // In a cluster the first letter that takes an argument gets the rest of the word: in -rqolpt2: r
  // and q are flags, and o gets lpt2:. --pa is enough for --paper, since --pdf parts from it at
  // the second letter. An empty word and one with a leading blank are sources, and after -- so is
  // -o.
  const std::vector<Case> cases = {
      {{"prog.bas"}, {{"prog.bas"}}},
      {{"-o", "out.txt", "a.bas", "b.bas"}, {{"a.bas", "b.bas"}, "out.txt"}},
      {{"a.bas", "-oout.txt", "b.bas"}, {{"a.bas", "b.bas"}, "out.txt"}},  // anywhere, argument joined
      {{"--output=out.txt", "a"}, {{"a"}, "out.txt"}},
      {{"--output", "out.txt", "a"}, {{"a"}, "out.txt"}},
      {{"--out=x=y", "a"}, {{"a"}, "x=y"}},  // a long name shortened; the first '=' splits
      {{"-qr", "a"}, {{"a"}, "", "", true, true}},  // clustered
      {{"-rqolpt2:", "a"}, {{"a"}, "lpt2:", "", true, true}},
      {{"-d", "Office", "a"}, {{"a"}, "", "Office"}},
      {{"-POffice", "a"}, {{"a"}, "", "Office"}},
      {{"--tabs=4", "a"}, {{"a"}, "", "", false, false, 4}},
      {{"--tabs", "0", "a"}, {{"a"}, "", "", false, false, 0}},
      {{"--raw", "--quiet", "a"}, {{"a"}, "", "", true, true}},
      {{"--", "-x.bas", "--help"}, {{"-x.bas", "--help"}}},
      {{"-", "a", "--", "-o"}, {{"-", "a", "-o"}}},
      {{""}, {{""}}},
      {{" --help"}, {{" --help"}}},
      {{"--pdf", "-o", "-", "a"}, {{"a"}, "-", "", false, false, 8, true}},
      {{"--paper=Letter", "a"}, {{"a"}, "", "", false, false, 8, false, PaperSize{612, 792}}},
      {{"--pa", "a4", "--no-h", "a"}, {{"a"}, "", "", false, false, 8, false, PaperSize{595, 842}, false}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.kind, Kind::Listing) << ::testing::PrintToString(c.words) << ": " << line.problem;
    EXPECT_TRUE(AskedOf(line.request) == c.asked) << ::testing::PrintToString(c.words);
  }
}

TEST(ParseCommandLine, AnswersAndTheDialogue) {
  struct Case {
    std::vector<std::string> words;
    Kind kind;
  };
  // The first word that decides ends the parse: --v gives Version before --bogus counts, while
  // --bogus ahead of --help is the error. In -qh the q passes as a flag and h then answers. The
  // dialogue needs an empty list; a single empty word is a listing, as the test above has it.
  const std::vector<Case> cases = {
      {{}, Kind::Dialogue},
      {{"-h"}, Kind::Help},
      {{"--help", "x"}, Kind::Help},
      {{"prog.bas", "-qh"}, Kind::Help},
      {{"--he"}, Kind::Help},
      {{"--version"}, Kind::Version},
      {{"--v", "--bogus"}, Kind::Version},  // answered where it stands, as getopt_long's caller does
      {{"--bogus", "--help"}, Kind::UsageError},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.words).kind, c.kind) << ::testing::PrintToString(c.words);
}

TEST(ParseCommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> words;
    std::string problem;
  };
  // An unknown long option is quoted with its value, --verbose=2, a known one without it, --quiet.
  // -o and -d share one limit, so one of each is refused just as two -o are. --tabs is tried just
  // outside both ends of its range, with -1 and 32768.
  const std::vector<Case> cases = {
      {{"--bogus", "a"}, "unrecognized option '--bogus'"},
      {{"--verbose=2", "a"}, "unrecognized option '--verbose=2'"},
      {{"-x", "a"}, "invalid option -- 'x'"},
      {{"-H"}, "invalid option -- 'H'"},
      {{"a", "-o"}, "option requires an argument -- 'o'"},
      {{"a", "--output"}, "option '--output' requires an argument"},
      {{"--quiet=1", "a"}, "option '--quiet' doesn't allow an argument"},
      {{"-q"}, "missing source"},
      {{"--"}, "missing source"},
      {{"--tabs=x", "a"}, "invalid tab stops 'x': a number from 0 to 32767"},
      {{"--tabs=-1", "a"}, "invalid tab stops '-1': a number from 0 to 32767"},
      {{"--tabs=32768", "a"}, "invalid tab stops '32768': a number from 0 to 32767"},
      {{"-o", "a.lst", "-d", "Office", "b"}, "only one destination may be given"},
      {{"-o", "a.lst", "-o", "b.lst", "b"}, "only one destination may be given"},
      {{"-o", "", "a"}, "the destination is empty"},
      {{"-r", "-o", "out.txt", "a"}, "--raw needs a printer: -d QUEUE or -o LPTn:"},
      {{"--paper=b9", "a"},
       "invalid paper 'b9': one of a3, a4, a5, b4, b5, letter, legal, executive, statement, tabloid, ledger"},
      {{"--p", "a"}, "option '--p' is ambiguous; possibilities: '--pdf' '--paper'"},
      {{"-r", "--pdf", "a"}, "--raw and --pdf cannot both be given"},
      {{"--pdf", "-o", "scrn:", "a"}, "--pdf needs a file, standard output (-), a printer port or a queue"},
      {{"--pdf", "-o", "com1:", "a"}, "--pdf needs a file, standard output (-), a printer port or a queue"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.kind, Kind::UsageError) << ::testing::PrintToString(c.words);
    EXPECT_EQ(line.problem, c.problem) << ::testing::PrintToString(c.words);
  }
  // Whether -r is refused depends on the destination: out.txt above is a file, while lpt2: and no
  // destination at all lead to a printer port.
  EXPECT_EQ(ParseCommandLine({"-r", "-o", "lpt2:", "a"}).kind, Kind::Listing);
  EXPECT_EQ(ParseCommandLine({"-r", "a"}).kind, Kind::Listing);  // LPT1:
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }

  // The program works in the test's own folder, so relative names such as new.lst land there. A
  // time-out is recorded as a failure, but the result still goes back to the caller.
  ProgramRun Run(const std::vector<std::string>& arguments) {
    ProgramRun run = RunProgram(TAVELORN_BINARY, arguments, folder_.path(), "");
    EXPECT_FALSE(run.timed_out);
    return run;
  }

  TempFolder folder_;
};

TEST_F(CommandLineTest, HelpGivesTheUsageAndNothingElse) {
  ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.output.starts_with("Usage: tavelorn [OPTION]... [--] SOURCE...\n")) << run.output;
  for (const char* topic : {"--output=DEST", "-d, -P QUEUE", "--raw", "--quiet", "--tabs=N", "tavelorn *.bas",
                            "tavelorn -d Office *.bas", "tavelorn -o listing.txt prog.bas",
                            "tavelorn -o - prog.bas | less", "LPT1:BIN", "COM1:", "SCRN:", "/dev/usb/lp", "CUPS",
                            "MY_LON~1.BAS", "53 File not found", "130", "141", "143", "129"}) {
    EXPECT_NE(run.output.find(topic), std::string::npos) << topic;
  }
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  EXPECT_EQ(run.output.find(kBanner), std::string::npos);
  // start is a line's first character and end its line feed, so end - start is the length without
  // the line feed: at most 79, one less than a row of 80 columns.
  for (std::size_t end = run.output.find('\n'), start = 0; end != std::string::npos;
       start = end + 1, end = run.output.find('\n', start)) {
    EXPECT_LE(end - start, 79u) << run.output.substr(start, end - start);
  }
  EXPECT_EQ(Run({"-h"}).output, run.output);
}

TEST_F(CommandLineTest, VersionGivesTheBannersReleaseAndVersionOnOneLine) {
  ProgramRun run = Run({"--version"});
  EXPECT_EQ(run.exit_status, 0);
  // Only the words and their order must be the banner's; the two checks after this one settle the
  // answer's own line end and spacing.
  EXPECT_EQ(Words(run.output), Words(kBanner));
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
  EXPECT_EQ(run.output.find("  "), std::string::npos) << run.output;
}

// The answer reaches a terminal as the very bytes it is when redirected:
// no banner, no cursor moves, no scrolling, no terminal set-up.
TEST_F(CommandLineTest, OnATerminalOnlyTheAnswerIsWritten) {
  for (const char* word : {"-h", "--help", "--version"}) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    // A terminal's usual output processing would turn each line feed into CR LF, and the
    // comparison with the redirected bytes would fail.
    terminal.MakeSlaveRaw();
    // sh takes the words after the script as $0, $1 and $2: the program, its option and the
    // terminal. The shell opens the terminal as standard output, and exec puts the program in the
    // shell's place, so the exit status is the program's own.
    ProgramRun run = RunProgram("sh", {"-c", "exec \"$0\" \"$1\" > \"$2\"", TAVELORN_BINARY, word, terminal.SlavePath()},
                                folder_.path(), "");
    EXPECT_EQ(run.exit_status, 0) << word;
    const std::string expected = Run({word}).output;
    EXPECT_EQ(terminal.ReceivedAtLeast(expected.size()), expected) << word;
  }
}

TEST_F(CommandLineTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* word : {"-h", "--help", "--version"}) {
    // On Linux every write to /dev/full fails for want of space. A short answer can sit in a
    // buffer until the end, so a failure of the last flush has to count too.
    ProgramRun run = RunProgram("sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", TAVELORN_BINARY, word}, folder_.path(), "");
    EXPECT_EQ(run.exit_status, 1) << word;
  }
}

// A wrong command line is three lines on standard error, the problem, the
// synopsis and where help is, and exit status 2, with nothing opened: the
// destination before it is neither created nor emptied.
TEST_F(CommandLineTest, AWrongCommandLineOpensNothing) {
  folder_.Write("prog.bas", "a\r\n");
  folder_.Write("old.lst", "keep");
  // The valid -o stands ahead of each mistake, so a program that opened the destination on meeting
  // the option would create new.lst or empty old.lst.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"-o", "new.lst", "--bogus", "prog.bas"}, {"-o", "old.lst", "prog.bas", "--tabs=x"}, {"-o", "new.lst"}}) {
    const ProgramRun run = Run(words);
    EXPECT_EQ(run.exit_status, 2) << words[2];
    EXPECT_EQ(run.output, "") << words[2];
    // The problem comes from the parser on the same words, its wording being checked above; this
    // checks that the program prints it after its own name, then the two fixed lines.
    EXPECT_EQ(run.errors, "tavelorn: " + ParseCommandLine(words).problem +
                              "\nUsage: tavelorn [OPTION]... [--] SOURCE...\n"
                              "Try 'tavelorn --help' for more information.\n")
        << words[2];
  }
  EXPECT_FALSE(folder_.Exists("new.lst"));
  EXPECT_EQ(folder_.Read("old.lst"), "keep");
}

}  // namespace
}  // namespace tav::test
