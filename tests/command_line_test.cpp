// The built program asked --help or --version: the answer on standard output
// before the console is touched, and every other command line a source name.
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
  EXPECT_TRUE(run.output.starts_with("Usage: tavelorn [SOURCE]\n")) << run.output;
  for (const char* topic : {"LPT1:BIN", "COM1:", "SCRN:", "/dev/usb/lp", "CUPS", "53 File not found", "130"}) {
    EXPECT_NE(run.output.find(topic), std::string::npos) << topic;
  }
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  EXPECT_EQ(run.output.find(kBanner), std::string::npos);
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
  for (const char* word : {"--help", "--version"}) {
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
  for (const char* word : {"--help", "--version"}) {
    ProgramRun run = RunProgram("sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", TAVELORN_BINARY, word}, folder_.path(), "");
    EXPECT_EQ(run.exit_status, 1) << word;
  }
}

// Anything but the one word is the source name, as typed on the command
// line: the run shows its banner and looks for that file.
TEST_F(CommandLineTest, EveryOtherCommandLineNamesTheSource) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help", "x"}, {"--help", ""}, {"-h"}, {"--Help"}, {" --help"}, {"-V"}}) {
    const std::string what = ::testing::PrintToString(arguments);
    ProgramRun run = Run(arguments);
    EXPECT_EQ(run.exit_status, 53) << what;
    EXPECT_NE(run.output.find(kBanner), std::string::npos) << what;
    EXPECT_TRUE(run.output.ends_with("File not found\r\n\a")) << what << ": " << ::testing::PrintToString(run.output);
    EXPECT_EQ(run.output.find("Usage"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace tav::test
