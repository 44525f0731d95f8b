// Printer ports on the print spooler, against a CUPS scheduler that each
// test starts for itself, with queues that print to a SocketPrinter, and
// against schedulers that do not answer.
#include "platform/linux/spooler/spooler_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "job/listing_page.h"
#include "platform/linux/spooler/cups_library.h"
#include "support/binary_run.h"
#include "support/cups_scheduler.h"
#include "support/job_rig.h"
#include "support/scoped_variable.h"
#include "support/silent_scheduler.h"
#include "support/socket_printer.h"
#include "support/spooler_test.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {

namespace {

using test::CupsScheduler;
using test::SocketPrinter;
using test::TempFolder;

constexpr const char* kPdfDriver = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr int kJobCanceled = 7;
constexpr std::size_t kBlock = 64 * 1024;

// Writes as the printer port does, one byte to a call; the first condition
// that is not Ok, with the count of bytes taken before it.
struct WriteOutcome {
  Condition condition = Condition::Ok;
  std::size_t taken = 0;
};

WriteOutcome WriteByteByByte(SpoolerJob& job, std::string_view bytes) {
  WriteOutcome outcome;
  for (char byte : bytes) {
    std::size_t written = 0;
    outcome.condition = job.Write(&byte, 1, written);
    if (outcome.condition != Condition::Ok) return outcome;
    outcome.taken += written;
  }
  return outcome;
}

// The requests of a job that takes the port's bytes as they are, and of one
// that sets the listing's pages as text.
PrintRequest Raw(const std::string& title) { return {.raw = true, .title = title, .sheet = kListingSheet}; }
PrintRequest Text(const std::string& title) { return {.raw = false, .title = title, .sheet = kListingSheet}; }

// Conditions are compared by name, so that a failure shows them.
std::string Name(Condition condition) { return ConditionName(condition); }

// One pdfinfo field, such as "Pages" or "Page size".
std::string PdfField(const std::string& info, const std::string& field) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(field + ":")) return line.substr(line.find_first_not_of(' ', field.size() + 1));
  }
  return "<no " + field + ">";
}

class SpoolerJobTest : public test::SpoolerTest {
 protected:
  SpoolerDestination Destination(int port) {
    SpoolerDestination found{"<none>", {}};
    EXPECT_EQ(Name(FindSpoolerDestination(worker_, port, found)), "Ok") << "port " << port;
    return found;
  }
  // The queue that port n finds, or the condition of the search.
  std::string Found(int port, const SpoolerPatience& patience = {}) {
    SpoolerDestination found;
    Condition condition = FindSpoolerDestination(worker_, port, found, patience);
    return condition == Condition::Ok ? found.name : Name(condition);
  }
  // Where the jobs' notes go.
  NoteWriter Notes() {
    return [this](std::string_view note) { notes_ += note; };
  }

  SpoolerWorker worker_;  // goes before the scheduler, its calls ended
  std::string notes_;
};

TEST_F(SpoolerJobTest, BinSendsThePortsBytesUnchanged) {
  ASSERT_EQ(scheduler().AddQueue("lpt2", printer_.port()), "");
  std::string bytes = PortBytesOf(test::PrintingSource());
  SpoolerJob job(worker_, Destination(2), Raw("PROG.BAS"), Notes());
  WriteOutcome outcome = WriteByteByByte(job, bytes);
  ASSERT_EQ(Name(outcome.condition), "Ok");
  EXPECT_EQ(outcome.taken, bytes.size());
  ASSERT_EQ(Name(job.Finish()), "Ok");
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == bytes) << "delivered " << jobs[0].size() << " of " << bytes.size() << " bytes";
  EXPECT_EQ(scheduler().Jobs("lpt2").at(0).title, "PROG.BAS");
}

// Text goes as UTF-8: a raw queue passes the document on as it came.
TEST_F(SpoolerJobTest, TextSendsThePcCharactersAsUtf8) {
  ASSERT_EQ(scheduler().AddQueue("lpt1", printer_.port()), "");
  SpoolerJob job(worker_, Destination(1), Text("BOX\xC4.BAS"), Notes());
  ASSERT_EQ(Name(WriteByteByByte(job, "\xC9\xCD\xBB ok\x7F\r\n\f\r\n").condition), "Ok");
  ASSERT_EQ(Name(job.Finish()), "Ok");
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "\u2554\u2550\u2557 ok\x7F\r\n\f\r\n");
  EXPECT_EQ(scheduler().Jobs("lpt1").at(0).title, "BOX\u2500.BAS");
}

// One listing page to a sheet: the printer gets a PDF with as many pages as
// the port's form feeds cut the listing into, on the queue's paper.
class TextOnPaperTest : public SpoolerJobTest,
                        public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(TextOnPaperTest, EachListingPageIsOneSheet) {
  auto [page_size, dimensions] = GetParam();
  ASSERT_EQ(scheduler().AddQueue("office", printer_.port(), kPdfDriver, {"PageSize=" + page_size}), "");
  ASSERT_EQ(scheduler().Run("lpadmin", {"-d", "office"}), "");
  std::string bytes = PortBytesOf(test::PrintingSource());
  SpoolerJob job(worker_, Destination(1), Text("PROG.BAS"), Notes());
  ASSERT_EQ(Name(WriteByteByByte(job, bytes).condition), "Ok");
  ASSERT_EQ(Name(job.Finish()), "Ok");
  std::vector<std::string> jobs = printer_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  TempFolder folder;
  folder.Write("listing.pdf", jobs[0]);
  test::ProgramRun info = test::RunProgram("pdfinfo", {"listing.pdf"}, folder.path(), "");
  ASSERT_EQ(info.exit_status, 0) << info.errors;
  std::size_t pages = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\f')) + 1;
  EXPECT_EQ(PdfField(info.output, "Pages"), std::to_string(pages));
  EXPECT_TRUE(PdfField(info.output, "Page size").starts_with(dimensions)) << info.output;
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, TextOnPaperTest,
                         ::testing::Values(std::pair<std::string, std::string>{"Letter", "612 x 792 pts"},
                                           std::pair<std::string, std::string>{"A4", "595 x 842 pts"}));

// Each step adds to what the steps before it set up.
TEST_F(SpoolerJobTest, FindsThePortsDestination) {
  struct Step {
    const char* what;
    std::function<std::string(CupsScheduler&)> setup;
    const char* port1;
    const char* port2;
    const char* port3;
  };
  int port = printer_.port();
  const Step steps[] = {
      {"no queue", [](CupsScheduler&) { return std::string(); }, nullptr, nullptr, nullptr},
      {"a queue named lpt2", [&](CupsScheduler& s) { return s.AddQueue("lpt2", port); }, nullptr, "lpt2",
       nullptr},
      {"a default queue",
       [&](CupsScheduler& s) {
         std::string added = s.AddQueue("office", port);
         return added + s.Run("lpadmin", {"-d", "office"});
       },
       "office", "lpt2", nullptr},
      {"LPDEST names another queue",
       [&](CupsScheduler& s) {
         setenv("LPDEST", "hall", 1);
         return s.AddQueue("hall", port);
       },
       "hall", "lpt2", nullptr},
      {"a queue named Lpt1", [&](CupsScheduler& s) { return s.AddQueue("Lpt1", port); }, "Lpt1", "lpt2",
       nullptr},
      {"a queue named LPT3", [&](CupsScheduler& s) { return s.AddQueue("LPT3", port); }, "Lpt1", "lpt2",
       "LPT3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(step.setup(scheduler()), "");
    const char* expected[] = {step.port1, step.port2, step.port3};
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(Found(n), expected[n - 1] ? expected[n - 1] : "UnitUnknown") << "port " << n;
    }
  }
  scheduler().Stop();
  EXPECT_EQ(Found(1), "UnitUnknown") << "no scheduler";
}

// A queue that cannot take the job: the job opens, and its first write
// gives the queue's condition with nothing taken, no job made and nothing
// printed.
TEST_F(SpoolerJobTest, FirstWriteGivesTheQueuesCondition) {
  struct Case {
    const char* what;
    std::function<std::string(CupsScheduler&, const std::string& queue)> setup;
    Condition condition;
  };
  const Case cases[] = {
      {"rejecting jobs", [](CupsScheduler& s, const std::string& q) { return s.Run("cupsreject", {q}); },
       Condition::NotReady},
      {"wanting a password",
       [](CupsScheduler& s, const std::string& q) {
         return s.Run("lpadmin",
                      {"-p", q, "-o", std::string("printer-op-policy=") + CupsScheduler::kPasswordPolicy});
       },
       Condition::SharingViolation},
      {"deleted",
       [](CupsScheduler& s, const std::string& q) {
         return s.Run("lpadmin", {"-x", q});
       },
       Condition::UnitUnknown},
      {"without a scheduler",
       [](CupsScheduler& s, const std::string&) {
         s.Stop();
         return std::string();
       },
       Condition::UnitUnknown},
  };
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string queue = "queue" + std::to_string(++count);
    ASSERT_EQ(scheduler().AddQueue(queue, printer_.port()), "");
    SpoolerJob job(worker_, {queue, {}}, Text("PROG.BAS"), Notes());
    ASSERT_EQ(c.setup(scheduler(), queue), "");
    std::size_t written = 1;
    EXPECT_EQ(Name(job.Write("\r", 1, written)), Name(c.condition));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Name(job.Write("\n", 1, written)), Name(c.condition)) << "a later write";
    EXPECT_EQ(Name(job.Finish()), "Ok") << "the failure was told once";
    if (c.condition != Condition::UnitUnknown) {
      EXPECT_TRUE(scheduler().Jobs(queue).empty());
    }
  }
  EXPECT_EQ(printer_.Connections(), 0u);
}

// A queue that accepts jobs takes the job whatever its printer is doing, and
// the spooler prints it when it can: a stopped queue once it is started.
TEST_F(SpoolerJobTest, QueueThatAcceptsJobsTakesThemWhateverThePrinterDoes) {
  struct Case {
    const char* queue;
    std::function<std::string(CupsScheduler&, const std::string& queue)> setup;
  };
  auto reason = [](const char* reason) {
    return [reason](CupsScheduler& s, const std::string& q) { return s.SetStateReasons(q, reason); };
  };
  const Case cases[] = {
      {"stopped", [](CupsScheduler& s, const std::string& q) { return s.Run("cupsdisable", {q}); }},
      {"no_paper", reason("media-empty-error")},
      {"jammed", reason("media-jam-error")},
      {"off_line", reason("offline-report")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    ASSERT_EQ(scheduler().AddQueue(c.queue, printer_.port()), "");
    ASSERT_EQ(c.setup(scheduler(), c.queue), "");
    SpoolerJob job(worker_, {c.queue, {}}, Raw("PROG.BAS"), Notes());
    EXPECT_EQ(Name(WriteByteByByte(job, c.queue).condition), "Ok");
    EXPECT_EQ(Name(job.Finish()), "Ok");
    EXPECT_EQ(scheduler().Jobs(c.queue).size(), 1u);
  }
  std::vector<std::string> printed = printer_.WaitForJobs(3);
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "stopped"), 0);
  ASSERT_EQ(scheduler().Run("cupsenable", {"stopped"}), "");
  printed = printer_.WaitForJobs(4);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "stopped"), 1);
}

// A scheduler that stops answering: every wait ends at its time limit, while
// the destination is looked for as a port without a printer, once the job
// is begun as a printer that does not answer. A job that was made is
// cancelled, and once the scheduler goes on none is left on the queue.
TEST_F(SpoolerJobTest, WaitsOnASchedulerThatStopsAnsweringEndAtTheirLimitAndLeaveNoJob) {
  const SpoolerPatience patience{std::chrono::milliseconds(1000), std::chrono::milliseconds(300),
                                 std::chrono::milliseconds(300)};
  ASSERT_EQ(scheduler().AddQueue("lpt1", printer_.port()), "");
  scheduler().Pause();
  EXPECT_EQ(Found(1, patience), "UnitUnknown") << "looking for the destination";
  scheduler().Resume();

  struct Case {
    const char* what;
    std::size_t before;  // bytes written before the scheduler stops
    bool finish;         // the wait is the document's end rather than a write
  };
  for (const Case& c : {Case{"creating the job", 0, false}, Case{"writing", 1, false},
                        Case{"ending the document", 1, true}}) {
    SCOPED_TRACE(c.what);
    SpoolerJob job(worker_, Destination(1), Raw("PROG.BAS"), Notes(), patience);
    ASSERT_EQ(Name(WriteByteByByte(job, std::string(c.before, 'x')).condition), "Ok");
    scheduler().Pause();
    WriteOutcome outcome;
    for (int i = 0; i < 8 && outcome.condition == Condition::Ok && !c.finish; ++i) {
      outcome = WriteByteByByte(job, std::string(kBlock + 1, 'x'));
    }
    EXPECT_EQ(Name(c.finish ? job.Finish() : outcome.condition), "NotReady");
    EXPECT_EQ(Name(job.Finish()), "Ok") << "the failure was told once";
    scheduler().Resume();
  }
  EXPECT_EQ(scheduler().Jobs("lpt1").size(), 2u) << "the jobs of the writing and of the document's end";
  EXPECT_TRUE(scheduler().WaitUntilNoJobIsLeft("lpt1"));
  EXPECT_EQ(notes_, "") << "every cancel was written";
  EXPECT_EQ(printer_.Connections(), 0u);
}

// The job cancelled, or the scheduler gone, while the listing goes on at a
// slow pace: the job's state is looked at on a clock, and a later write
// gives a write fault.
// Without a scheduler to take the cancel, a note names the job that may be
// left and how to cancel it.
TEST_F(SpoolerJobTest, JobEndedFromOutsideWhileWritingIsAWriteFault) {
  struct Case {
    const char* what;
    std::function<std::string(CupsScheduler&)> end;
    bool note;  // whether the job may be left
  };
  const Case cases[] = {
      {"cancelled", [](CupsScheduler& s) { return s.Run("cancel", {"-a", "lpt1"}); }, false},
      {"scheduler gone",
       [](CupsScheduler& s) {
         s.Stop();
         return std::string();
       },
       true},
  };
  ASSERT_EQ(scheduler().AddQueue("lpt1", printer_.port()), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpoolerJob job(worker_, Destination(1), Raw("PROG.BAS"), Notes());
    ASSERT_EQ(Name(WriteByteByByte(job, "a line\r\n").condition), "Ok");
    ASSERT_EQ(c.end(scheduler()), "");
    WriteOutcome outcome;
    for (int i = 0; i < 100 && outcome.condition == Condition::Ok; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      outcome = WriteByteByByte(job, "a line\r\n");
    }
    EXPECT_EQ(Name(outcome.condition), "WriteFault");
    EXPECT_EQ(Name(job.Finish()), "Ok") << "the failure was told once";
    const std::string job_name = "lpt1-" + std::to_string(c.note ? 2 : 1);
    const std::string left = "tavelorn: the print job " + job_name + " may be left on the queue; cancel " +
                             job_name + " removes it\n";
    EXPECT_EQ(std::exchange(notes_, ""), c.note ? left : "");
  }
  EXPECT_EQ(printer_.Connections(), 0u);
}

TEST_F(SpoolerJobTest, JobCancelledBeforeItsEndFailsTheFinish) {
  ASSERT_EQ(scheduler().AddQueue("lpt1", printer_.port()), "");
  SpoolerJob job(worker_, Destination(1), Raw("PROG.BAS"), Notes());
  ASSERT_EQ(Name(WriteByteByByte(job, "short").condition), "Ok");
  ASSERT_EQ(scheduler().Run("cancel", {"-a", "lpt1"}), "");
  EXPECT_EQ(Name(job.Finish()), "WriteFault");
  EXPECT_EQ(scheduler().Jobs("lpt1").at(0).state, kJobCanceled);
}

// A job closed prints what it was sent, cut in the middle of a line as a
// run that ends through a failure or a break leaves it; one dropped without
// being closed is cancelled and prints nothing; one given nothing makes no
// job at all.
TEST_F(SpoolerJobTest, ClosedJobPrintsWhatItWasSentAndADroppedOneIsCancelled) {
  ASSERT_EQ(scheduler().AddQueue("lpt1", printer_.port()), "");
  { SpoolerJob unused(worker_, Destination(1), Raw("EMPTY.BAS"), Notes()); }
  const std::string bytes = std::string(3 * kBlock, 'p') + "cut in the mid";
  {
    SpoolerJob dropped(worker_, Destination(1), Raw("DROPPED.BAS"), Notes());
    ASSERT_EQ(Name(WriteByteByByte(dropped, bytes).condition), "Ok");
  }
  SpoolerJob closed(worker_, Destination(1), Raw("PROG.BAS"), Notes());
  ASSERT_EQ(Name(WriteByteByByte(closed, bytes).condition), "Ok");
  ASSERT_EQ(Name(closed.Finish()), "Ok");
  std::vector<std::string> printed = printer_.WaitForJobs(1);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_TRUE(printed[0] == bytes) << "delivered " << printed[0].size() << " of " << bytes.size() << " bytes";
  EXPECT_TRUE(scheduler().WaitUntilNoJobIsLeft("lpt1"));
  std::vector<QueueJob> jobs = scheduler().Jobs("lpt1");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].title, "DROPPED.BAS");
  EXPECT_EQ(jobs[0].state, kJobCanceled);
  EXPECT_EQ(jobs[1].title, "PROG.BAS");
  EXPECT_EQ(notes_, "");
  EXPECT_EQ(printer_.Connections(), 1u);
}

// Schedulers that keep a wait going for ever, as long as the client waits:
// the lookup and every exchange of a job end at their deadline all the
// same, and the worker's calls end with them, so that it is joined while
// the scheduler still keeps its waits going.
class SpoolerSilentSchedulerTest : public ::testing::TestWithParam<Silence> {
 protected:
  void SetUp() override {
    if (LoadCupsLibrary() == nullptr) GTEST_SKIP() << CupsLibraryFailure();
    ASSERT_TRUE(scheduler_.ok());
    server_.emplace("CUPS_SERVER", scheduler_.server());
  }

  SilentScheduler scheduler_{GetParam()};
  std::optional<ScopedVariable> server_;
};

TEST_P(SpoolerSilentSchedulerTest, LookupAndJobEndAtTheirDeadlineAndLeaveNoCallRunning) {
  const SpoolerPatience patience{std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                                 std::chrono::milliseconds(300)};
  std::string notes;
  {
    SpoolerWorker worker;
    SpoolerDestination found;
    EXPECT_EQ(Name(FindSpoolerDestination(worker, 1, found, patience)), "UnitUnknown");
    EXPECT_TRUE(scheduler_.Asked());
    SpoolerJob job(worker, {"LPT1", {}}, Raw("PROG.BAS"), [&](std::string_view note) { notes += note; }, patience);
    std::size_t written = 1;
    EXPECT_EQ(Name(job.Write("\r", 1, written)), "NotReady");
    EXPECT_EQ(written, 0u);
  }
  EXPECT_FALSE(scheduler_.Outstayed()) << "a call waited on the scheduler until it gave up";
  EXPECT_TRUE(WaitUntil([&] { return scheduler_.Connected() == 0; }));
  EXPECT_EQ(notes, "") << "no job was asked for";
}

INSTANTIATE_TEST_SUITE_P(Silences, SpoolerSilentSchedulerTest,
                         ::testing::Values(Silence::Mute, Silence::Trickle, Silence::EndlessHeaders),
                         [](const ::testing::TestParamInfo<Silence>& info) {
                           switch (info.param) {
                             case Silence::Mute: return "Mute";
                             case Silence::Trickle: return "Trickle";
                             case Silence::EndlessHeaders: return "EndlessHeaders";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace tav::test
