// The built program against what the host itself does to a run: pipes whose
// reader leaves, resource limits, reads and writes that block, FIFOs, and
// Ctrl-C (SIGINT, as the terminal sends it) wherever the run waits or loops.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "job/error_trap.h"
#include "support/binary_run.h"
#include "support/listing_bytes.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

// Long enough to be running when a test acts, short enough to list quickly.
constexpr auto kEndLimit = std::chrono::seconds(5);

std::vector<std::string> NumberedLines(int count, const std::string& prefix = "line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

std::string SourceOf(const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  return source;
}

long Beeps(const std::string& output) { return std::count(output.begin(), output.end(), '\a'); }

// The run ended with the code's message, its beep, and the code as status.
void ExpectEndedWith(const ProgramRun& run, ErrorCode code) {
  EXPECT_EQ(run.exit_status, CodeNumber(code)) << "killed by " << run.killed_by;
  EXPECT_TRUE(run.output.ends_with(ErrorMessage(code) + "\r\n\a")) << ::testing::PrintToString(run.output);
  EXPECT_EQ(Beeps(run.output), 1);
}

class HostFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }

  std::unique_ptr<StartedProgram> Start(const std::string& answers) {
    return std::make_unique<StartedProgram>(TAVELORN_BINARY, std::vector<std::string>{}, folder_.path(), answers);
  }

  void MakeFifo(const std::string& name) { ASSERT_EQ(mkfifo(folder_.Path(name).c_str(), 0600), 0); }

  TempFolder folder_;
};

// --- Pipes whose reader leaves --------------------------------------------------

// The console's reader leaves early: the listing still runs to its end.
TEST_F(HostFaultTest, ConsoleReaderThatLeavesNeverStopsTheListing) {
  const std::vector<std::string> lines = NumberedLines(20000);
  folder_.Write("big.bas", SourceOf(lines));
  ProgramRun run = RunProgram("bash",
                              {"-c", "printf 'big.bas\\nhp.out\\n' | \"$0\" | head -c 10 >/dev/null; "
                                     "echo \"${PIPESTATUS[1]}\"",
                               TAVELORN_BINARY},
                              folder_.path(), "");
  EXPECT_EQ(run.output, "0\n");
  EXPECT_EQ(folder_.Read("hp.out"), ShortLinesListing(lines, "big.bas"));
}

// A FIFO destination whose reader leaves refuses the next write: the
// device's error, one message, and what was listed before it stays listed.
TEST_F(HostFaultTest, FifoDestinationWhoseReaderLeavesIsADeviceError) {
  const std::vector<std::string> lines = NumberedLines(200000);
  folder_.Write("big.bas", SourceOf(lines));
  MakeFifo("out.fifo");
  int reader = open(folder_.Path("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::unique_ptr<StartedProgram> program = Start("big.bas\nout.fifo\n");
  std::string listed;
  ASSERT_TRUE(WaitUntil([&] {
    char buffer[4096];
    ssize_t n = read(reader, buffer, sizeof buffer);
    if (n > 0) listed.append(buffer, static_cast<std::size_t>(n));
    return listed.size() >= 1000;
  }));
  close(reader);
  ProgramRun run = program->Finish();
  ExpectEndedWith(run, ErrorCode::DeviceIoError);
  EXPECT_TRUE(ShortLinesListing(lines, "big.bas").starts_with(listed));
}

// --- Resource limits --------------------------------------------------------------

// Past the file size limit a write fails as on a full disk: the file holds
// what fit. The console stays far below the limit.
TEST_F(HostFaultTest, FileSizeLimitIsAFullDisk) {
  const std::vector<std::string> lines = NumberedLines(1000, std::string(64, 'x') + " ");
  folder_.Write("prog.bas", SourceOf(lines));
  ProgramRun run = RunProgram("prlimit", {"--fsize=10000", TAVELORN_BINARY}, folder_.path(), "prog\nout.lst\n");
  ExpectEndedWith(run, ErrorCode::DiskFull);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing(lines, "prog.bas").substr(0, 10000));
}

ProgramRun RunWithAddressSpace(const TempFolder& folder, long bytes, const std::string& answers) {
  return RunProgram("prlimit", {"--as=" + std::to_string(bytes), TAVELORN_BINARY}, folder.path(), answers);
}

// With an address-space limit a little above what a small listing needs, a
// source of many definitions (each one an index entry) runs out of memory:
// Out of memory with its message, the channels closed as after any failure,
// the destination holding every line listed before, its buffered end too.
TEST_F(HostFaultTest, RunningOutOfMemoryIsReportedAndKeepsTheListing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs far more address space than any limit here";
#endif
  folder_.Write("small.bas", SourceOf(NumberedLines(3)));
  long enough = 0;
  for (long bytes = 2 << 20; bytes <= 256 << 20 && enough == 0; bytes += 128 << 10) {
    if (RunWithAddressSpace(folder_, bytes, "small\nsmall.lst\n").exit_status == 0) enough = bytes;
  }
  ASSERT_NE(enough, 0);
  const std::vector<std::string> lines = NumberedLines(30000, "SUB s");
  folder_.Write("prog.bas", SourceOf(lines));
  ASSERT_EQ(RunProgram(TAVELORN_BINARY, {}, folder_.path(), "prog\nwhole.lst\n").exit_status, 0);
  const std::string whole = folder_.Read("whole.lst");
  ProgramRun run = RunWithAddressSpace(folder_, enough + (1 << 20), "prog\nout.lst\n");
  ExpectEndedWith(run, ErrorCode::OutOfMemory);
  const std::string progress = "printing line # ";
  const std::size_t last = run.output.rfind(progress);
  ASSERT_NE(last, std::string::npos) << run.output;
  const int failed_at = std::stoi(run.output.substr(last + progress.size()));
  ASSERT_GT(failed_at, 1);
  const std::string listing = folder_.Read("out.lst");
  const std::string before = Body("SUB s" + std::to_string(failed_at - 1));
  EXPECT_GE(listing.size(), whole.find(before) + before.size()) << "line " << failed_at;
  EXPECT_TRUE(whole.starts_with(listing));
}

// --- FIFOs ---------------------------------------------------------------------

// A FIFO named as the source and, through a link, as the destination is one
// file opened twice: refused, and nothing waits for the other end.
TEST_F(HostFaultTest, FifoAsSourceAndDestinationIsAlreadyOpen) {
  MakeFifo("loop.fifo");
  fs::create_symlink("loop.fifo", folder_.Path("loop.lnk"));
  ProgramRun run = RunProgram(TAVELORN_BINARY, {}, folder_.path(), "loop.fifo\nloop.lnk\n", kEndLimit);
  EXPECT_FALSE(run.timed_out);
  ExpectEndedWith(run, ErrorCode::FileAlreadyOpen);
}

}  // namespace
}  // namespace tav::testing
