// Fails every platform call of a fixed listing job in turn, with each
// condition that call can meet, and checks that the run always ends cleanly:
// one message and one beep, the right exit status, the destination holding
// only what was produced before the failure, the source unchanged, nothing
// left open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/job_rig.h"
#include "support/linux_job_run.h"
#include "support/reported_errors.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

const std::map<std::string, std::vector<Condition>> kConditions = {
    {"CurrentDirectory", {Condition::PathNotFound, Condition::GeneralFailure}},
    {"OpenForReading",
     {Condition::FileNotFound, Condition::PathNotFound, Condition::AccessDenied, Condition::SharingViolation,
      Condition::TooManyOpenFiles, Condition::NotReady, Condition::WriteProtected, Condition::UnitUnknown,
      Condition::GeneralFailure}},
    {"OpenForWriting",
     {Condition::PathNotFound, Condition::AccessDenied, Condition::SharingViolation, Condition::TooManyOpenFiles,
      Condition::DirectoryFull, Condition::NotReady, Condition::WriteProtected, Condition::UnitUnknown,
      Condition::GeneralFailure}},
    {"OpenPrinter", {Condition::UnitUnknown, Condition::NotReady, Condition::AccessDenied, Condition::GeneralFailure}},
    {"Read",
     {Condition::NotReady, Condition::UnknownMedia, Condition::ReadFault, Condition::AccessDenied,
      Condition::GeneralFailure}},
    {"Write",
     {Condition::NotReady, Condition::OutOfPaper, Condition::WriteFault, Condition::UnitUnknown,
      Condition::AccessDenied, Condition::WriteProtected, Condition::SharingViolation, Condition::GeneralFailure}},
    {"Truncate", {Condition::WriteProtected, Condition::AccessDenied, Condition::GeneralFailure}},
    {"SeekToEnd", {Condition::GeneralFailure, Condition::NotReady}},
    {"Close", {Condition::GeneralFailure, Condition::WriteFault}},
    {"SetRawMode", {Condition::GeneralFailure}},
};

// Short lines of every length class, definitions every 50 lines, and a long
// line at the end.
std::string SweepSource(int lines) {
  std::string source;
  for (int i = 1; i <= lines; ++i) {
    if (i % 50 == 0) {
      source += "SUB Part" + std::to_string(i) + " ()\r\n";
    } else {
      source += std::string(static_cast<std::size_t>(i % 7) * 13, 'a' + i % 26) + "\r\n";
    }
  }
  return source + std::string(200, 'L') + "\r\n";
}

struct Outcome {
  int status;
  std::string listing;
  std::string console;
  std::string source;
  int open_handles;
  int open_channels;
  std::size_t bytes_accepted;
};

struct Fault {
  long call = 0;
  Condition condition = Condition::Ok;
  std::size_t short_write = 0;  // with Condition::Ok: take this many bytes
};

struct SweepJob {
  std::string destination;
  int source_lines;
  std::string old_listing;  // the destination file before the run, if it exists

  void Prepare(JobRig& rig) const {
    rig.platform.InstallPrinter(1);
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", SweepSource(source_lines));
    if (!old_listing.empty()) rig.platform.AddFile("C:\\WORK\\PROG.LST", old_listing);
  }
};

Outcome RunJob(const SweepJob& job, const Fault& fault) {
  JobRig rig;
  job.Prepare(rig);
  const std::string& destination = job.destination;
  if (fault.call != 0) {
    if (fault.condition == Condition::Ok) {
      rig.files.ShortWriteAtCall(fault.call, fault.short_write);
    } else {
      rig.files.FailCall(fault.call, fault.condition);
    }
  }
  int status = rig.Run("prog\r" + destination + "\r");
  std::string listing = destination == "lpt1:" ? rig.platform.PrinterBytes(1)
                                               : rig.platform.FileBytes("C:\\WORK\\PROG.LST").value_or("");
  return {status,
          listing,
          rig.platform.StandardOutput(),
          rig.platform.FileBytes("C:\\WORK\\PROG.BAS").value_or(""),
          rig.platform.OpenFileCount(),
          rig.channels.FirstOpenChannel(),
          rig.files.BytesWritten()};
}

// The console lines after the second answer that are not progress lines.
std::vector<std::string> MessageLines(const std::string& console) {
  std::size_t at = console.find("(LPT1:)? ");
  at = console.find("\r\n", at) + 2;
  std::vector<std::string> lines;
  while (at < console.size()) {
    std::size_t end = console.find("\r\n", at);
    if (end == std::string::npos) end = console.size();
    std::string line = console.substr(at, end - at);
    line.erase(std::remove(line.begin(), line.end(), '\a'), line.end());
    if (!line.empty() && line.rfind("printing line #", 0) != 0) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// The bytes of a printer's listing where the port's rules act: the first
// and last few, those around every CR and LF and around the break at the
// 80th column, and every 37th byte; counted from 1.
std::vector<std::size_t> SampledPrinterBytes(const std::string& printed) {
  std::vector<bool> sampled(printed.size(), false);
  auto take_around = [&](std::size_t at) {
    for (std::size_t i = at > 0 ? at - 1 : 0; i <= at + 1 && i < printed.size(); ++i) sampled[i] = true;
  };
  int column = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const char byte = printed[i];
    if (i < 3 || i + 3 >= printed.size() || i % 37 == 0) sampled[i] = true;
    if (byte == '\r' || byte == '\n') take_around(i);
    column = byte == '\r' ? 0 : column + (static_cast<unsigned char>(byte) >= 32 ? 1 : 0);
    if (column == 80) take_around(i);
  }
  std::vector<std::size_t> bytes;
  for (std::size_t i = 0; i < sampled.size(); ++i) {
    if (sampled[i]) bytes.push_back(i + 1);
  }
  return bytes;
}

struct SweepCounts {
  int positions = 0;
  int runs = 0;
};

void Sweep(const SweepJob& job, SweepCounts& counts) {
  const std::string& destination = job.destination;
  const Outcome clean = RunJob(job, {});
  ASSERT_EQ(clean.status, 0);
  ASSERT_TRUE(MessageLines(clean.console).empty());
  const std::size_t in_body = clean.listing.find("SUB Part50 ()");
  ASSERT_NE(clean.listing.find("SUB Part50 ()", in_body + 1), std::string::npos) << "the sweep covers index lines";
  JobRig probe;
  job.Prepare(probe);
  probe.Run("prog\r" + destination + "\r");
  const std::vector<std::string> calls = probe.files.CallLog();
  ASSERT_GT(calls.size(), 10u);

  for (long call = 1; call <= static_cast<long>(calls.size()); ++call) {
    const std::string& method = calls[call - 1];
    std::vector<Fault> faults;
    for (Condition condition : kConditions.at(method)) faults.push_back({call, condition, 0});
    if (method == "Write") {
      faults.push_back({call, Condition::Ok, 0});
      faults.push_back({call, Condition::Ok, 1});
    }
    ++counts.positions;
    for (const Fault& fault : faults) {
      ++counts.runs;
      const Outcome outcome = RunJob(job, fault);
      const std::string what = destination + " call " + std::to_string(call) + " " + method + " " +
                               (fault.condition == Condition::Ok ? "short write of " + std::to_string(fault.short_write)
                                                                 : ConditionName(fault.condition));
      std::vector<std::string> messages = MessageLines(outcome.console);
      int beeps = static_cast<int>(std::count(outcome.console.begin(), outcome.console.end(), '\a'));
      bool reported = outcome.console.find(" in line 0 of module TAVELORN") != std::string::npos;

      if (reported) {
        EXPECT_EQ(outcome.status, 255) << what;
      } else if (!messages.empty()) {
        EXPECT_EQ(Reported(static_cast<ErrorCode>(outcome.status)).line, messages[0])
            << what << ": the status is the code";
      }
      if (messages.empty()) {
        EXPECT_EQ(outcome.status, 0) << what;
        // The fault had no effect the program can see: the listing is whole.
        EXPECT_EQ(outcome.listing, clean.listing) << what;
        EXPECT_EQ(beeps, 0) << what;
      } else {
        EXPECT_EQ(messages.size(), reported ? 2u : 1u) << what;
        EXPECT_EQ(beeps, 1) << what;
        bool untouched = !job.old_listing.empty() && outcome.listing == job.old_listing;
        EXPECT_TRUE(untouched || clean.listing.compare(0, outcome.listing.size(), outcome.listing) == 0)
            << what << ": the destination holds more than the listing produced";
      }
      if (destination != "lpt1:" && outcome.listing != job.old_listing) {
        // Whatever the disk accepted is in the file, and nothing more.
        EXPECT_EQ(outcome.listing.size(), outcome.bytes_accepted) << what;
      }
      EXPECT_EQ(outcome.source, SweepSource(job.source_lines)) << what;
      EXPECT_EQ(outcome.open_handles, 0) << what;
      EXPECT_EQ(outcome.open_channels, 0) << what;
    }
  }
}

// The size of a sweep goes into the test report, not onto the output.
void RecordCounts(const SweepCounts& counts) {
  ::testing::Test::RecordProperty("call_positions", counts.positions);
  ::testing::Test::RecordProperty("faulty_runs", counts.runs);
}

TEST(FaultSweep, EveryCallOfAListingToANewDiskFile) {
  SweepCounts counts;
  Sweep({"prog.lst", 150, ""}, counts);
  RecordCounts(counts);
}

TEST(FaultSweep, EveryCallOfAListingOverAnExistingFile) {
  SweepCounts counts;
  Sweep({"prog.lst", 150, std::string(10000, '#')}, counts);
  RecordCounts(counts);
}

TEST(FaultSweep, EveryCallOfAListingToAPrinterPort) {
  SweepCounts counts;
  Sweep({"lpt1:", 60, ""}, counts);
  RecordCounts(counts);
}

// A printer gets a statement in one write, and a write cut at any byte
// leaves the paper with exactly the bytes before it.
TEST(FaultSweep, PrinterHoldsEveryByteBeforeTheFailingOne) {
  const SweepJob job{"lpt1:", 150, ""};
  const Outcome clean = RunJob(job, {});
  for (std::size_t byte : SampledPrinterBytes(clean.listing)) {
    JobRig rig;
    job.Prepare(rig);
    rig.files.FailWriteAtByte(byte, Condition::OutOfPaper);
    EXPECT_EQ(rig.Run("prog\rlpt1:\r"), 27);
    EXPECT_EQ(rig.platform.PrinterBytes(1), clean.listing.substr(0, byte - 1)) << byte;
    EXPECT_EQ(MessageLines(rig.platform.StandardOutput()), std::vector<std::string>{"Out of Paper"}) << byte;
  }
}

// The same faults on real files: the wrapper fails chosen calls of the
// Linux file system in a folder of the test's own, and the files on disk
// show the outcome.
class LinuxFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    std::filesystem::create_directory(folder_.Path("dev"));
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  struct Run {
    int status;
    std::string listing;
    std::vector<std::string> calls;
    std::vector<std::string> messages;
  };
  // Lists prog.bas over an existing prog.lst, with one call failing.
  Run ListWith(long failing_call, Condition condition) {
    folder_.Write("prog.bas", SweepSource(kLines));
    folder_.Write("prog.lst", kOldListing);
    const LinuxJobRun run = RunJobOnLinux(console_, folder_.Path("dev"), "prog\rprog.lst\r", [&](FaultyFileSystem& files) {
      if (failing_call != 0) files.FailCall(failing_call, condition);
    });
    return {run.status, folder_.Read("prog.lst"), run.calls, MessageLines(run.console_output)};
  }

  static constexpr int kLines = 5000;  // a listing of several host blocks
  const std::string kOldListing = std::string(10000, '#');
  tav::test::TempFolder folder_;
  std::filesystem::path previous_;
  LinuxConsole console_{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
};

TEST_F(LinuxFaultTest, AFailingCallEndsTheRunWithTheFileHoldingWhatWasWritten) {
  const Run clean = ListWith(0, Condition::Ok);
  ASSERT_EQ(clean.status, 0);
  ASSERT_TRUE(clean.messages.empty());
  const std::vector<std::string>& calls = clean.calls;
  auto position = [&](const std::string& method, int nth) {
    long found = 0;
    for (long i = 0, seen = 0; i < static_cast<long>(calls.size()) && found == 0; ++i) {
      if (calls[i] == method && ++seen == nth) found = i + 1;
    }
    return found;
  };
  const long writes = std::count(calls.begin(), calls.end(), "Write");
  struct Case {
    long call;
    Condition condition;
    std::string message;
  };
  const std::vector<Case> cases = {
      {position("OpenForReading", 1), Condition::FileNotFound, "File not found"},
      {position("OpenForWriting", 1), Condition::AccessDenied, "Path/File access error"},
      {position("Read", 2), Condition::ReadFault, "Device I/O error"},
      {position("Truncate", 1), Condition::WriteProtected, "Permission denied"},
      {position("Write", static_cast<int>(writes / 2)), Condition::WriteFault, "Device fault"},
      {position("Write", static_cast<int>(writes)), Condition::NotReady, "Disk not ready"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.call, 0) << c.message;
    const Run run = ListWith(c.call, c.condition);
    EXPECT_EQ(run.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Reported(static_cast<ErrorCode>(run.status)).line, c.message);
    const bool cut_short = run.listing.size() < clean.listing.size() && clean.listing.starts_with(run.listing);
    EXPECT_TRUE(run.listing == kOldListing || cut_short) << c.message;
    EXPECT_EQ(folder_.Read("prog.bas"), SweepSource(kLines)) << c.message;
  }
}

}  // namespace
}  // namespace tav::test
