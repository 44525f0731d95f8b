// The built program printing on the print spooler: LPT1: to LPT3: find
// their queues on a CUPS scheduler the test starts for itself, whose queues
// print to a socket printer in the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pseudo_terminal.h"
#include "run_on_linux.h"
#include "support/binary_run.h"
#include "support/cups_scheduler.h"
#include "support/job_rig.h"
#include "support/reported_errors.h"
#include "support/socket_printer.h"
#include "support/spooler_test.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

constexpr const char* kPdfDriver = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// The bytes printer port 1 receives for the source, as the in-memory
// platform's port takes them: given the answers, or the command tail when
// there are none.
std::string PortBytes(const std::string& answers) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", PrintingSource());
  if (answers.empty()) rig.platform.SetArguments({"prog"});
  rig.Run(answers);
  return rig.platform.PrinterBytes(1);
}

class SpoolerPrintingTest : public SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(folder_.ok());
    folder_.Write("prog.bas", PrintingSource());
  }

  ProgramRun Run(const std::string& answers, const std::vector<std::string>& arguments = {}) {
    ProgramRun run = RunProgram(TAVELORN_BINARY, arguments, folder_.path(), answers, std::chrono::seconds(60));
    EXPECT_FALSE(run.timed_out);
    return run;
  }

  TempFolder folder_;
};

TEST_F(SpoolerPrintingTest, BinThroughARawQueueDeliversThePortsBytes) {
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port()), "");
  ProgramRun run = Run("prog\nlpt1:bin\n");
  EXPECT_EQ(run.exit_status, 0) << run.output;
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string expected = PortBytes("prog\rlpt1:bin\r");
  EXPECT_TRUE(jobs[0] == expected) << "delivered " << jobs[0].size() << " of " << expected.size() << " bytes";
  EXPECT_EQ(scheduler_->Jobs("LPT1").at(0).title, "prog.bas");
}

// The command-line form prints on the default destination, one sheet to a
// listing page.
TEST_F(SpoolerPrintingTest, CommandLineFormPrintsEachPageOnASheetOfTheDefaultDestination) {
  ASSERT_EQ(scheduler_->AddQueue("office", printer_.port(), kPdfDriver, {"PageSize=Letter"}), "");
  ASSERT_EQ(scheduler_->Run("lpadmin", {"-d", "office"}), "");
  ProgramRun run = Run("", {"prog"});
  EXPECT_EQ(run.exit_status, 0) << run.output;
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  folder_.Write("listing.pdf", jobs[0]);
  ProgramRun info = RunProgram("pdfinfo", {"listing.pdf"}, folder_.path(), "");
  ASSERT_EQ(info.exit_status, 0) << info.errors;
  const std::string listing = PortBytes("");
  const long pages = std::count(listing.begin(), listing.end(), '\f') + 1;
  EXPECT_NE(info.output.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos) << info.output;
  EXPECT_EQ(scheduler_->Jobs("office").at(0).title, "PROG.bas");
}

// Port 2 prints on a queue named LPT2 in any case, never on the default;
// the reserved names LPT2 and PRN reach the same printers as the ports.
TEST_F(SpoolerPrintingTest, QueueNamedLpt2IsPortTwo) {
  ASSERT_EQ(scheduler_->AddQueue("office", printer_.port()), "");
  ASSERT_EQ(scheduler_->Run("lpadmin", {"-d", "office"}), "");
  ProgramRun refused = Run("prog\nlpt2:\n");
  EXPECT_EQ(refused.exit_status, 68) << refused.output;
  ASSERT_EQ(scheduler_->AddQueue("Lpt2", printer_.port()), "");
  for (const char* destination : {"lpt2:", "LPT2", "prn"}) {
    ProgramRun run = Run(std::string("prog\n") + destination + "\n");
    EXPECT_EQ(run.exit_status, 0) << destination << run.output;
  }
  EXPECT_EQ(printer_.WaitForJobs(3).size(), 3u);
  EXPECT_EQ(scheduler_->Jobs("Lpt2").size(), 2u);
  EXPECT_EQ(scheduler_->Jobs("office").size(), 1u);
}

// A queue that cannot print gives its message and nothing is printed.
TEST_F(SpoolerPrintingTest, QueueThatCannotPrintGivesItsMessage) {
  struct Case {
    const char* what;
    const char* command;
    ErrorCode code;
  };
  for (const Case& c : {Case{"stopped", "cupsdisable", ErrorCode::DeviceTimeout},
                        Case{"rejecting jobs", "cupsreject", ErrorCode::DeviceTimeout}}) {
    SCOPED_TRACE(c.what);
    const std::string queue = c.command == std::string("cupsdisable") ? "LPT1" : "LPT3";
    ASSERT_EQ(scheduler_->AddQueue(queue, printer_.port()), "");
    ASSERT_EQ(scheduler_->Run(c.command, {queue}), "");
    ProgramRun run = Run("prog\n" + queue + ":\n");
    EXPECT_EQ(run.exit_status, Reported(c.code).status);
    EXPECT_TRUE(run.output.ends_with(std::string(Reported(c.code).line) + "\r\n\a")) << run.output;
    EXPECT_TRUE(scheduler_->Jobs(queue).empty());
  }
  scheduler_->Stop();
  ProgramRun run = Run("prog\nlpt1:\n");
  EXPECT_EQ(run.exit_status, 68);
  EXPECT_TRUE(run.output.ends_with("Device unavailble\r\n\a")) << run.output;
  EXPECT_EQ(printer_.Connections(), 0u);
}

// As main does, with a device folder of the test's own: `tavelorn prog` in
// folder, standard input at its end, the console text into a file.
[[noreturn]] void ListOnPortOne(const TempFolder& folder, const std::string& device_folder) {
  int input = open("/dev/null", O_RDONLY);
  int output = open(folder.Path("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(126);
  if (chdir(folder.path().c_str()) != 0) _exit(126);
  char program[] = "tavelorn";
  char source[] = "prog";
  char* argv[] = {program, source, nullptr};
  _exit(RunOnLinux(device_folder, 2, argv));
}

TEST_F(SpoolerPrintingTest, DeviceFileWinsOverAQueue) {
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port()), "");
  PseudoTerminal port;
  ASSERT_TRUE(port.ok());
  port.MakeSlaveRaw();
  std::filesystem::create_directory(folder_.Path("dev"));
  std::filesystem::create_symlink(port.SlavePath(), folder_.Path("dev/lp0"));
  const std::string expected = PortBytes("");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) ListOnPortOne(folder_, folder_.Path("dev"));
  std::string printed = port.ReceivedAtLeast(expected.size());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << folder_.Read("console.txt");
  EXPECT_TRUE(printed == expected) << "printed " << printed.size() << " of " << expected.size() << " bytes";
  EXPECT_TRUE(scheduler_->Jobs("LPT1").empty());
}

}  // namespace
}  // namespace tav::test
