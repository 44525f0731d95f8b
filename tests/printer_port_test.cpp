// A whole listing job on the Linux platform with the command line
// `tavelorn prog`, so the listing goes to LPT1:, whose device is a
// pseudo-terminal: every byte that
// reaches the printer is compared, with the port's break after the 80th
// printable byte of a line; and the writes the printer gets, one for each
// statement, and what it holds when one is cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/linux/console/linux_console.h"
#include "pseudo_terminal.h"
#include "run_on_linux.h"
#include "support/linux_job_run.h"
#include "support/listing_bytes.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

namespace fs = std::filesystem;

// A line whose characters tell their place, so that a lost or moved byte shows.
std::string Pattern(std::size_t length) {
  std::string line;
  for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + i % 26);
  return line;
}

// As main does, with the test's device folder: `tavelorn prog` run in
// folder/work, standard input at its end, standard output and error into
// files.
[[noreturn]] void RunJobAsChild(const TempFolder& folder) {
  int input = open("/dev/null", O_RDONLY);
  int output = open(folder.Path("output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int errors = open(folder.Path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || output < 0 || errors < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0) {
    _exit(126);
  }
  if (chdir(folder.Path("work").c_str()) != 0) _exit(126);
  ListingRequest request;
  request.sources = {"prog"};
  _exit(RunOnLinux(folder.Path("dev"), request));
}

// What the printer received until the child ended, or until the time
// limit, when the child is killed and the status is left at -1.
std::string PrintedUntilExit(const PseudoTerminal& printer, pid_t child, int& exit_status) {
  std::string printed;
  char buffer[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  exit_status = -1;
  for (;;) {
    pollfd readable{printer.master(), POLLIN, 0};
    if (poll(&readable, 1, 20) > 0) {
      ssize_t n = read(printer.master(), buffer, sizeof buffer);
      if (n > 0) printed.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status)) exit_status = WEXITSTATUS(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return printed;
    }
  }
  return printed + printer.Received();
}

TEST(PrinterPort, CommandLineListsToTheFirstPort) {
  PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  fs::create_directory(folder.Path("dev"));
  fs::create_directory(folder.Path("work"));
  fs::create_symlink(printer.SlavePath(), folder.Path("dev/lp0"));
  const std::string line155 = Pattern(155);
  const std::string line300 = Pattern(300);
  folder.Write("work/prog.bas", "a\r\n" + line155 + "\r\n" + line300 + "\r\n");

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunJobAsChild(folder);
  int exit_status = -1;
  std::string printed = PrintedUntilExit(printer, child, exit_status);

  EXPECT_EQ(exit_status, 0);
  // The continuation of the 155-character line is 80 printable bytes: the
  // port breaks after the 80th, then the line's own end follows.
  const std::string expected = "\r\n\r\n" + Body("a") + Body(line155.substr(0, 76)) + L(" " + line155.substr(76)) +
                               L("") + Body(line300.substr(0, 76)) + L(" " + line300.substr(76, 79)) +
                               L(line300.substr(155, 80)) + L(line300.substr(235)) + FormFeed() +
                               IndexHead("prog.bas");
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(folder.Read("output.txt"), "");
  EXPECT_EQ(folder.Read("errors.txt"), "");
}

// The job in the test's own process on the Linux platform, its files
// through the fault wrapper, listing to lpt1: on a pseudo-terminal.
class PrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer_.ok());
    ASSERT_TRUE(folder_.ok());
    fs::create_directory(folder_.Path("dev"));
    fs::create_symlink(printer_.SlavePath(), folder_.Path("dev/lp0"));
    previous_ = fs::current_path();
    fs::current_path(folder_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  struct Listed {
    int status;
    std::string printed;
    long writes;
  };
  // Small enough for the pseudo-terminal to hold it all unread.
  Listed List(const std::string& source, std::optional<std::size_t> failing_byte = std::nullopt) {
    folder_.Write("prog.bas", source);
    const LinuxJobRun run = RunJobOnLinux(console_, folder_.Path("dev"), "prog\rlpt1:\r", [&](FaultyFileSystem& files) {
      if (failing_byte) files.FailWriteAtByte(*failing_byte, Condition::OutOfPaper);
    });
    return {run.status, printer_.Received(), std::count(run.calls.begin(), run.calls.end(), "Write")};
  }

  PseudoTerminal printer_;
  TempFolder folder_;
  fs::path previous_;
  LinuxConsole console_{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
};

TEST_F(PrinterDeviceTest, EachStatementIsOneWrite) {
  const std::string line155 = Pattern(155);
  const Listed listed = List("a\r\nb\r\n" + line155 + "\r\n");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.printed, "\r\n\r\n" + Body("a") + Body("b") + Body(line155.substr(0, 76)) +
                                L(" " + line155.substr(76)) + L("") + FormFeed() + IndexHead("prog.bas"));
  // The opening line, three body lines, a continuation line (broken by the
  // port within its one write), the form-feed line and the index page's four.
  EXPECT_EQ(listed.writes, 10);
}

TEST_F(PrinterDeviceTest, WriteCutShortLeavesThePrinterWithTheBytesBefore) {
  const std::string source = "first\r\n" + Pattern(200) + "\r\nlast\r\n";
  const std::string whole = List(source).printed;
  ASSERT_GT(whole.size(), 300u);
  for (std::size_t byte : {std::size_t{1}, std::size_t{3}, std::size_t{12}, std::size_t{100}, whole.size()}) {
    const Listed listed = List(source, byte);
    EXPECT_EQ(listed.status, 27) << byte;
    EXPECT_EQ(listed.printed, whole.substr(0, byte - 1)) << byte;
  }
}

}  // namespace
}  // namespace tav::test
