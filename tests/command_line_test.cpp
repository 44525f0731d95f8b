// The command line: -h, --help or --version answered by the built program
// before the console is touched; two words a source and a destination; any
// other number of words the command tail that names the source alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "job/job_driver.h"
#include "pseudo_terminal.h"
#include "support/binary_run.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }

  ProgramRun Run(const std::vector<std::string>& arguments) {
    ProgramRun run = RunProgram(TAVELORN_BINARY, arguments, folder_.path(), "");
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.errors, "");
    return run;
  }

  TempFolder folder_;
};

TEST_F(CommandLineTest, HelpGivesTheUsageAndNothingElse) {
  ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.output.starts_with("Usage: tavelorn [SOURCE [DESTINATION]]\n")) << run.output;
  for (const char* topic : {"SOURCE DESTINATION", "LPT1:BIN", "COM1:", "SCRN:", "/dev/usb/lp", "CUPS",
                            "53 File not found", "130"}) {
    EXPECT_NE(run.output.find(topic), std::string::npos) << topic;
  }
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  EXPECT_EQ(run.output.find(kBanner), std::string::npos);
  EXPECT_EQ(Run({"-h"}).output, run.output);
}

TEST_F(CommandLineTest, VersionGivesTheBannersReleaseAndVersionOnOneLine) {
  ProgramRun run = Run({"--version"});
  EXPECT_EQ(run.exit_status, 0);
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
    terminal.MakeSlaveRaw();
    ProgramRun run = RunProgram("sh", {"-c", "exec \"$0\" \"$1\" > \"$2\"", TAVELORN_BINARY, word, terminal.SlavePath()},
                                folder_.path(), "");
    EXPECT_EQ(run.exit_status, 0) << word;
    const std::string expected = Run({word}).output;
    EXPECT_EQ(terminal.ReceivedAtLeast(expected.size()), expected) << word;
  }
}

TEST_F(CommandLineTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* word : {"-h", "--help", "--version"}) {
    ProgramRun run = RunProgram("sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", TAVELORN_BINARY, word}, folder_.path(), "");
    EXPECT_EQ(run.exit_status, 1) << word;
  }
}

// Anything but the one word names the source: the run shows its banner and
// looks for that file.
TEST_F(CommandLineTest, EveryOtherCommandLineNamesTheSource) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help", "x"}, {"--help", ""}, {"-H"}, {"--Help"}, {" --help"}, {"-V"}, {"-h", "-h", "-h"}}) {
    const std::string what = ::testing::PrintToString(arguments);
    ProgramRun run = Run(arguments);
    EXPECT_EQ(run.exit_status, 53) << what;
    EXPECT_NE(run.output.find(kBanner), std::string::npos) << what;
    EXPECT_TRUE(run.output.ends_with("File not found\r\n\a")) << what << ": " << ::testing::PrintToString(run.output);
    EXPECT_EQ(run.output.find("Usage"), std::string::npos) << what;
  }
}

// What each number of words on the command line names, on the in-memory
// platform: two words are the source and the destination as typed, with no
// prompt; one word, or three and more joined by blanks, the command tail's
// source, upper case, listed on LPT1:; none, the two prompts.
TEST(CommandLineWords, NameTheSourceAndTheDestination) {
  struct Case {
    std::vector<std::string> words;
    std::string title;        // the source name the index page is titled with
    std::string listing_at;   // where the listing goes: a file path, or LPT1
    bool asked;               // whether the prompts were shown
  };
  const std::vector<Case> cases = {
      {{}, "prog.bas", "C:\\WORK\\ANSWER.LST", true},
      {{"prog"}, "PROG.bas", "LPT1", false},
      {{"Prog.Bas", "Out.Lst"}, "Prog.Bas", "C:\\WORK\\OUT.LST", false},
      {{"prog", ""}, "prog.bas", "LPT1", false},
      {{"a", "b", "c"}, "A B C.bas", "LPT1", false},
      {{" "}, "prog.bas", "C:\\WORK\\ANSWER.LST", true},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.words);
    JobRig rig;
    rig.platform.InstallPrinter(1);
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\n");
    rig.platform.AddFile("C:\\WORK\\A B C.BAS", "a\r\n");
    rig.platform.SetArguments(c.words);
    EXPECT_EQ(rig.Run("prog\ranswer.lst\r"), 0) << what;
    const std::string listing =
        c.listing_at == "LPT1" ? rig.platform.PrinterBytes(1) : rig.platform.FileBytes(c.listing_at).value_or("");
    EXPECT_TRUE(listing.ends_with(IndexHead(c.title))) << what << ": " << ::testing::PrintToString(listing);
    EXPECT_EQ(rig.platform.StandardOutput().find("Enter") != std::string::npos, c.asked) << what;
  }
}

// An empty source word ends the run as an empty answer does: nothing is
// opened, nothing created.
TEST(CommandLineWords, EmptySourceWordEndsQuietly) {
  JobRig rig;
  rig.platform.SetArguments({"", "out.lst"});
  EXPECT_EQ(rig.Run(""), 0);
  EXPECT_EQ(rig.files.CallCount(), 0);
  EXPECT_EQ(rig.platform.StandardOutput().find("Enter"), std::string::npos);
}

}  // namespace
}  // namespace tav::test
