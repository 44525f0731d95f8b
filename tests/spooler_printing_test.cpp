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
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/devices/device_io.h"
#include "pseudo_terminal.h"
#include "run_on_linux.h"
#include "support/binary_run.h"
#include "support/cups_scheduler.h"
#include "support/fifo_source.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"
#include "support/silent_scheduler.h"
#include "support/socket_printer.h"
#include "support/spooler_test.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

constexpr const char* kPdfDriver = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// The bytes printer port 1 receives for the source, as the in-memory
// platform's port takes them: given the answers, or for the command line
// `tavelorn prog` when there are none.
std::string PortBytes(const std::string& answers) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", PrintingSource());
  if (answers.empty()) {
    rig.RunWords({"prog"});
  } else {
    rig.Run(answers);
  }
  return rig.platform.PrinterBytes(1);
}

// The program prints on the machine's own device where it has one, which a
// test must never write to.
bool MachineHasPrinterDevice() { return PrinterDevicePath("/dev", 1).has_value(); }

class SpoolerPrintingTest : public SpoolerTest {
 protected:
  void SetUp() override {
    if (MachineHasPrinterDevice()) GTEST_SKIP() << "this machine has a printer device for LPT1:";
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

// -d (or -P) names the queue, in any letter case, which takes the listing
// as LPT1:'s queue takes it, also when LPT1 has one of its own; with -r the
// port's bytes go raw, as LPT1:BIN sends them. A queue that is not there is
// one line on standard error that names it.
TEST_F(SpoolerPrintingTest, QueueByName) {
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port()), "");
  ASSERT_EQ(scheduler_->AddQueue("Office", printer_.port()), "");
  ProgramRun run = Run("", {"-r", "-d", "office", "prog"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string expected = PortBytes("prog\rlpt1:bin\r");
  EXPECT_TRUE(jobs[0] == expected) << "delivered " << jobs[0].size() << " of " << expected.size() << " bytes";
  ASSERT_EQ(scheduler_->Jobs("Office").size(), 1u);
  EXPECT_EQ(scheduler_->Jobs("Office").at(0).title, "prog.bas");
  EXPECT_TRUE(scheduler_->Jobs("LPT1").empty());

  run = Run("", {"-P", "nosuch", "prog"});
  EXPECT_EQ(run.exit_status, 68);
  EXPECT_EQ(run.errors, "tavelorn: nosuch: Device unavailble\n");
}

// The command line prints on the default destination, each source a job
// of its own named after the source as typed, with .bas where it was
// added; nothing is written on standard output or standard error. The
// queue takes PDF documents: the job is the PDF the program makes of the
// listing on the queue's paper, the very sheets of a PDF file of it.
TEST_F(SpoolerPrintingTest, CommandLinePrintsEachSourceAsAJobOnTheDefaultDestination) {
  ASSERT_EQ(scheduler_->AddQueue("office", printer_.port(), kPdfDriver, {"PageSize=Letter"}), "");
  ASSERT_EQ(scheduler_->Run("lpadmin", {"-d", "office"}), "");
  folder_.Write("Other.bas", "PRINT 2\r\n");
  ProgramRun run = Run("", {"prog", "Other.bas"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  std::vector<std::string> jobs = printer_.WaitForJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  folder_.Write("job.pdf", jobs[0]);
  ASSERT_EQ(Run("", {"-o", "file.pdf", "--paper=letter", "prog"}).exit_status, 0);
  const ProgramRun printed = RunProgram("pdfinfo", {"job.pdf"}, folder_.path(), "");
  const ProgramRun file = RunProgram("pdfinfo", {"file.pdf"}, folder_.path(), "");
  ASSERT_EQ(printed.exit_status, 0) << printed.errors;
  const std::regex pages("Pages: +[0-9]+\n"), paper("Page size: +612 x 792 pts");
  std::smatch printed_pages, file_pages;
  ASSERT_TRUE(std::regex_search(printed.output, printed_pages, pages)) << printed.output;
  ASSERT_TRUE(std::regex_search(file.output, file_pages, pages)) << file.output;
  EXPECT_EQ(printed_pages.str(), file_pages.str());
  EXPECT_TRUE(std::regex_search(printed.output, paper)) << printed.output;
  EXPECT_NE(printed.output.find("Creator:         Tavelorn "), std::string::npos) << printed.output;
  const std::vector<QueueJob> queued = scheduler_->Jobs("office");
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].title, "prog.bas");
  EXPECT_EQ(queued[1].title, "Other.bas");
}

// What each queue is sent: a queue whose driver takes PDF documents gets
// the program's PDF, on its default paper, from a port in text mode; a raw
// queue gets the text, and a PDF only where the run asks one; BIN the
// port's bytes.
TEST_F(SpoolerPrintingTest, APdfQueueGetsThePdfAndARawQueueTheText) {
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port(), kPdfDriver, {"PageSize=A4"}), "");
  ASSERT_EQ(scheduler_->AddQueue("LPT2", printer_.port()), "");
  struct Case {
    std::vector<std::string> words;
    std::string queue;
    std::string format;
    bool pdf;  // the program's PDF reaches the printer
  };
  const std::vector<Case> cases = {
      {{"prog"}, "LPT1", "application/pdf", true},
      {{"-o", "lpt1:bin", "prog"}, "LPT1", "application/vnd.cups-raw", false},
      {{"-o", "lpt2:", "prog"}, "LPT2", "text/plain", false},
      {{"--pdf", "-d", "LPT2", "prog"}, "LPT2", "application/pdf", true},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(::testing::PrintToString(c.words));
    ProgramRun run = Run("", c.words);
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> jobs = printer_.WaitForJobs(k + 1);
    ASSERT_EQ(jobs.size(), k + 1);
    EXPECT_EQ(scheduler_->Jobs(c.queue).back().format, c.format);
    EXPECT_EQ(jobs[k].find("%PDF-") != std::string::npos, c.pdf);  // the driver may wrap it in a printer's job
    if (!c.pdf) continue;
    folder_.Write("job.pdf", jobs[k]);
    const ProgramRun info = RunProgram("pdfinfo", {"job.pdf"}, folder_.path(), "");
    EXPECT_NE(info.output.find("Creator:         Tavelorn "), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info.output;
  }
}

// Where cairo cannot be loaded, a queue that takes PDF documents gets the
// text, as before, and a note says why.
TEST_F(SpoolerPrintingTest, WithoutCairoAPdfQueueGetsTheText) {
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port(), kPdfDriver, {"PageSize=A4"}), "");
  std::filesystem::create_directory(folder_.Path("lib"));
  folder_.Write("lib/libcairo.so.2", "not a library");
  ProgramRun run = RunProgram("env", {"LD_LIBRARY_PATH=" + folder_.Path("lib"), TAVELORN_BINARY, "prog"},
                              folder_.path(), "", std::chrono::seconds(60));
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_TRUE(std::regex_match(run.errors, std::regex("tavelorn: LPT1: libcairo\\.so\\.2 could not be loaded .*; "
                                                      "Debian: libcairo2: the listing is printed as text\n")))
      << run.errors;
  ASSERT_EQ(printer_.WaitForJobs(1).size(), 1u);
  EXPECT_EQ(scheduler_->Jobs("LPT1").at(0).format, "text/plain");
}

// Port 2 prints on a queue named LPT2 in any case, never on the default;
// the reserved names LPT2 and PRN reach the same printers as the ports.
// The queue is the README's raw queue for a printer that takes text.
TEST_F(SpoolerPrintingTest, QueueNamedLpt2IsPortTwo) {
  ASSERT_EQ(scheduler_->AddQueue("office", printer_.port()), "");
  ASSERT_EQ(scheduler_->Run("lpadmin", {"-d", "office"}), "");
  ProgramRun refused = Run("prog\nlpt2:\n");
  EXPECT_EQ(refused.exit_status, 68) << refused.output;
  ASSERT_EQ(scheduler_->AddQueue("Lpt2", printer_.port(), "raw"), "");
  for (const char* destination : {"lpt2:", "LPT2", "prn"}) {
    ProgramRun run = Run(std::string("prog\n") + destination + "\n");
    EXPECT_EQ(run.exit_status, 0) << destination << run.output;
  }
  EXPECT_EQ(printer_.WaitForJobs(3).size(), 3u);
  EXPECT_EQ(scheduler_->Jobs("Lpt2").size(), 2u);
  EXPECT_EQ(scheduler_->Jobs("office").size(), 1u);
}

// A queue that cannot take the job gives its message and nothing is
// printed; no password is asked for, on the socket (where the scheduler
// knows the user and refuses him) or on the network (where it asks).
TEST_F(SpoolerPrintingTest, QueueThatCannotTakeTheJobGivesItsMessage) {
  struct Case {
    const char* what;
    const char* command;  // what makes the queue LPT1 refuse the job
    std::vector<std::string> arguments;
    bool on_the_network;
    int status;
    const char* message;
  };
  const std::string password = std::string("printer-op-policy=") + CupsScheduler::kPasswordPolicy;
  const Case cases[] = {
      {"rejecting jobs", "cupsreject", {"LPT1"}, false, 24, "Device timeout"},
      {"wanting a password", "lpadmin", {"-p", "LPT1", "-o", password}, false, 70, "Permission denied"},
      {"wanting a password on the network", "lpadmin", {"-p", "LPT1", "-o", password}, true, 70,
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port()), "");
    ASSERT_EQ(scheduler_->Run(c.command, c.arguments), "");
    std::string server = c.on_the_network ? scheduler_->network_server() : scheduler_->socket_path();
    ProgramRun run = RunProgram("env", {"CUPS_SERVER=" + server, TAVELORN_BINARY}, folder_.path(), "prog\nlpt1:\n",
                                std::chrono::seconds(60));
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(run.output.ends_with(std::string("lpt1:\r\n") + c.message + "\r\n\a")) << run.output;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(scheduler_->Jobs("LPT1").empty());
    ASSERT_EQ(scheduler_->Run("lpadmin", {"-x", "LPT1"}), "");
  }
  scheduler_->Stop();
  ProgramRun run = Run("prog\nlpt1:\n");
  EXPECT_EQ(run.exit_status, 68);
  EXPECT_TRUE(run.output.ends_with("lpt1:\r\nDevice unavailble\r\n\a")) << run.output;
  EXPECT_EQ(printer_.Connections(), 0u);
}

// On a terminal too, a queue that wants a password refuses the job: no
// prompt is shown, and the run ends with the message.
TEST_F(SpoolerPrintingTest, NoPasswordIsAskedForOnATerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port(), "",
                                 {std::string("printer-op-policy=") + CupsScheduler::kPasswordPolicy}),
            "");
  folder_.Write("pane.sh", "CUPS_SERVER=" + scheduler_->network_server() + " '" TAVELORN_BINARY "' prog\n"
                           "echo $? > status.txt\nexec sleep 600\n");
  TmuxSession session(folder_.path(), "pane.sh");
  ASSERT_TRUE(session.ok());
  auto screen = [&] {
    std::string text;
    for (const std::string& row : session.Screen()) text += row + "\n";
    return text;
  };
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("status.txt"); }, std::chrono::seconds(30))) << screen();
  EXPECT_EQ(folder_.Read("status.txt"), "70\n");
  EXPECT_NE(screen().find("tavelorn: LPT1: Permission denied\n"), std::string::npos) << screen();
  EXPECT_EQ(screen().find("assword"), std::string::npos) << screen();
}

// A stopped queue takes the job as any queue that accepts jobs does, and
// prints it once it is started.
TEST_F(SpoolerPrintingTest, StoppedQueueHoldsTheJobUntilItIsStarted) {
  ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port()), "");
  ASSERT_EQ(scheduler_->Run("cupsdisable", {"LPT1"}), "");
  ProgramRun run = Run("prog\nlpt1:bin\n");
  EXPECT_EQ(run.exit_status, 0) << run.output;
  ASSERT_EQ(scheduler_->Jobs("LPT1").size(), 1u);
  EXPECT_EQ(printer_.Connections(), 0u);
  ASSERT_EQ(scheduler_->Run("cupsenable", {"LPT1"}), "");
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string expected = PortBytes("prog\rlpt1:bin\r");
  EXPECT_TRUE(jobs[0] == expected) << "delivered " << jobs[0].size() << " of " << expected.size() << " bytes";
}

// Ctrl-C ends the run within a second wherever it waits on the scheduler;
// the limit leaves room for a loaded machine.
constexpr auto kBreakLimit = std::chrono::seconds(2);

// Listing from a piped source on LPT1: the run is under way once its job is
// on the queue, and its first ten lines are listed once it has read them all.
class SpoolerListingTest : public SpoolerPrintingTest {
 protected:
  void StartListing() {
    ASSERT_EQ(scheduler_->AddQueue("LPT1", printer_.port()), "");
    program_.emplace(TAVELORN_BINARY, std::vector<std::string>{"slow"}, folder_.path(), "");
    ASSERT_TRUE(source_.ok());
    ASSERT_TRUE(source_.Feed(SourceOf(NumberedLines(10))));
    ASSERT_TRUE(WaitUntil([&] { return !scheduler_->Jobs("LPT1").empty() && source_.Drained(); }))
        << program_->OutputSoFar();
  }

  // Ctrl-C, and the run's end.
  ProgramRun Break() {
    EXPECT_EQ(kill(program_->pid(), SIGINT), 0);
    EXPECT_TRUE(program_->EndsWithin(kBreakLimit)) << "Ctrl-C did not end the run";
    ProgramRun run = program_->Finish();
    EXPECT_EQ(run.exit_status, 130) << "killed by " << run.killed_by;
    return run;
  }

  FifoSource source_{folder_, "slow.bas"};
  std::optional<StartedProgram> program_;
};

// A run cut off while the scheduler is stopped in the middle of its job,
// by Ctrl-C, SIGTERM or SIGHUP, ends within its limit as the signal has it,
// and leaves no job behind once the scheduler goes on: the job, whose
// document the scheduler did not take, is cancelled.
class SpoolerCutOffTest : public SpoolerListingTest,
                                             public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SpoolerCutOffTest, LeavesNoJobBehind) {
  const auto [signal_number, status] = GetParam();
  StartListing();
  scheduler_->Pause();
  const std::string more = SourceOf(NumberedLines(2000, "a line long enough to fill the spooler's buffer soon "));
  ASSERT_TRUE(WaitUntil([&] {
    if (source_.Drained()) source_.Feed(more);
    return program_->WorkerWaitsInPoll();
  })) << "the program does not wait for the scheduler";
  ASSERT_EQ(kill(program_->pid(), signal_number), 0);
  EXPECT_TRUE(program_->EndsWithin(kBreakLimit)) << strsignal(signal_number) << " did not end the run";
  ProgramRun run = program_->Finish();
  EXPECT_EQ(run.exit_status, status) << "killed by " << run.killed_by;
  EXPECT_EQ(run.errors, "") << "the cancel was written";
  scheduler_->Resume();
  EXPECT_TRUE(scheduler_->WaitUntilNoJobIsLeft("LPT1"));
  EXPECT_EQ(scheduler_->Jobs("LPT1").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BreakSignals, SpoolerCutOffTest,
                         ::testing::Values(std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::string(sigabbrev_np(info.param.first));
                         });

// Ctrl-C while the scheduler answers: the job is finished with what was
// listed, up to the end of a line.
TEST_F(SpoolerListingTest, BreakPrintsWhatWasListed) {
  StartListing();
  ProgramRun run = Break();
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "\r\n\r\n" + SourceOf(NumberedLines(10, "  line ")));  // the port's opening line, the lines
}

// A job cancelled from outside stops the run, wherever the listing is.
TEST_F(SpoolerListingTest, CancelledJobStopsTheRun) {
  StartListing();
  ASSERT_EQ(scheduler_->Run("cancel", {"-a", "LPT1"}), "");
  const auto cancelled = std::chrono::steady_clock::now();
  std::vector<std::string> lines = NumberedLines(200, "more ");
  for (std::size_t i = 0; i < lines.size() && !program_->EndsWithin(std::chrono::milliseconds(50)); ++i) {
    source_.Feed(lines[i] + "\r\n");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(3)) << "the cancel was not seen";
  ProgramRun run = program_->Finish();
  EXPECT_EQ(run.exit_status, 25);
  EXPECT_EQ(run.errors, "tavelorn: LPT1: Device fault\n");
}

// As main does, with a device folder of the test's own: `tavelorn prog` in
// folder, standard input at its end, standard error into a file.
[[noreturn]] void ListOnPortOne(const TempFolder& folder, const std::string& device_folder) {
  int input = open("/dev/null", O_RDONLY);
  int errors = open(folder.Path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || errors < 0 || dup2(input, 0) < 0 || dup2(errors, 2) < 0) _exit(126);
  if (chdir(folder.path().c_str()) != 0) _exit(126);
  ListingRequest request;
  request.sources = {"prog"};
  _exit(RunOnLinux(device_folder, request));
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
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << folder_.Read("errors.txt");
  EXPECT_TRUE(printed == expected) << "printed " << printed.size() << " of " << expected.size() << " bytes";
  EXPECT_TRUE(scheduler_->Jobs("LPT1").empty());
}

// --- A scheduler that does not answer ---------------------------------------------

// The program as a scheduler that takes connections and then does not
// answer sees it: CUPS_SERVER names that scheduler.
class SpoolerSilentProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (MachineHasPrinterDevice()) GTEST_SKIP() << "this machine has a printer device for LPT1:";
    ASSERT_TRUE(folder_.ok());
    folder_.Write("prog.bas", "PRINT 1\r\n");
  }

  std::unique_ptr<StartedProgram> Start(const SilentScheduler& scheduler) {
    return std::make_unique<StartedProgram>(
        "env", std::vector<std::string>{"CUPS_SERVER=" + scheduler.server(), TAVELORN_BINARY, "prog"}, folder_.path(),
        "");
  }

  TempFolder folder_;
};

// Whatever it sends or withholds, the port is one without a printer once
// the time to find the queue has passed.
TEST_F(SpoolerSilentProgramTest, PortWithoutAnAnswerIsUnavailable) {
  const Silence silences[] = {Silence::Mute, Silence::Trickle, Silence::EndlessHeaders};
  std::vector<std::unique_ptr<SilentScheduler>> schedulers;
  std::vector<std::unique_ptr<StartedProgram>> programs;
  for (Silence silence : silences) {
    schedulers.push_back(std::make_unique<SilentScheduler>(silence));
    ASSERT_TRUE(schedulers.back()->ok());
    programs.push_back(Start(*schedulers.back()));
  }
  for (std::size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(i);
    ProgramRun run = programs[i]->Finish(std::chrono::seconds(60));
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 68);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "tavelorn: LPT1: Device unavailble\n");
    EXPECT_TRUE(schedulers[i]->Asked());
    EXPECT_FALSE(schedulers[i]->Outstayed());
  }
}

// Ctrl-C, once the program waits for the scheduler's answer, ends the run.
TEST_F(SpoolerSilentProgramTest, BreakEndsTheWaitForTheQueue) {
  SilentScheduler scheduler(Silence::Mute);
  ASSERT_TRUE(scheduler.ok());
  std::unique_ptr<StartedProgram> program = Start(scheduler);
  ASSERT_TRUE(WaitUntil([&] { return scheduler.Asked(); }));
  ASSERT_EQ(kill(program->pid(), SIGINT), 0);
  EXPECT_TRUE(program->EndsWithin(kBreakLimit)) << "Ctrl-C did not end the search for the queue";
  ProgramRun run = program->Finish();
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.errors, "");
}

// --- libcups loaded only when a port needs a queue -----------------------------

class SpoolerLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (MachineHasPrinterDevice()) GTEST_SKIP() << "this machine has a printer device for LPT1:";
    ASSERT_TRUE(folder_.ok());
    folder_.Write("prog.bas", "PRINT 1\r\n");
  }

  // A line on standard error that says why, and the port is one without a
  // printer.
  static void ExpectPortWithoutPrinter(const ProgramRun& run, const std::string& why) {
    EXPECT_EQ(run.exit_status, 68);
    EXPECT_EQ(run.output, "");
    const std::string message = "tavelorn: LPT1: Device unavailble\n";
    EXPECT_TRUE(run.errors.starts_with("tavelorn: ") && run.errors.ends_with("\n" + message)) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    EXPECT_NE(run.errors.substr(0, run.errors.size() - message.size()).find(why), std::string::npos) << run.errors;
  }

  TempFolder folder_;
};

TEST_F(SpoolerLibraryTest, ListingToAFileNeverMapsLibcups) {
  FifoSource source(folder_, "slow.bas");
  ASSERT_TRUE(source.ok());
  StartedProgram program(TAVELORN_BINARY, {}, folder_.path(), "slow\nslow.lst\n");
  ASSERT_TRUE(source.Feed("PRINT 1\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("slow.lst"); }));
  const std::string maps = RunProgram("cat", {"/proc/" + std::to_string(program.pid()) + "/maps"}, "/", "").output;
  EXPECT_NE(maps.find("libc.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libcups"), std::string::npos) << maps;
  source.Close();
  EXPECT_EQ(program.Finish().exit_status, 0);
}

TEST_F(SpoolerLibraryTest, PortIsWithoutPrinterWhenLibcupsCannotBeLoaded) {
  std::filesystem::create_directory(folder_.Path("lib"));
  folder_.Write("lib/libcups.so.2", "not a library");
  ProgramRun run = RunProgram("env", {"LD_LIBRARY_PATH=" + folder_.Path("lib"), TAVELORN_BINARY, "prog"},
                              folder_.path(), "");
  ExpectPortWithoutPrinter(run, "libcups.so.2 could not be loaded");
}

TEST_F(SpoolerLibraryTest, BuildWithoutCupsSaysSoWhenAPortHasNoDevice) {
  ProgramRun run = RunProgram(TAVELORN_WITHOUT_CUPS_BINARY, {"prog"}, folder_.path(), "");
  ExpectPortWithoutPrinter(run, "built without CUPS support");
}

}  // namespace
}  // namespace tav::test
