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

#include "support/binary_run.h"
#include "support/listing_bytes.h"
#include "support/reported_errors.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

namespace fs = std::filesystem;

// Long enough to be running when a test acts, short enough to list quickly.
constexpr auto kEndLimit = std::chrono::seconds(5);

long Beeps(const std::string& output) { return std::count(output.begin(), output.end(), '\a'); }

// The run ended with the code's message, its beep, and the code as status.
void ExpectEndedWith(const ProgramRun& run, ErrorCode code) {
  EXPECT_EQ(run.exit_status, Reported(code).status) << "killed by " << run.killed_by;
  EXPECT_TRUE(run.output.ends_with(std::string(Reported(code).line) + "\r\n\a")) << ::testing::PrintToString(run.output);
  EXPECT_EQ(Beeps(run.output), 1);
}

class HostFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }

  std::unique_ptr<StartedProgram> Start(const std::string& answers) {
    return std::make_unique<StartedProgram>(TAVELORN_BINARY, std::vector<std::string>{}, folder_.path(), answers);
  }

  void MakeFifo(const std::string& name) { ASSERT_EQ(mkfifo(folder_.Path(name).c_str(), 0600), 0); }
  // A new FIFO with the test reading it, without waiting; -1 on failure.
  int ReadFifo(const std::string& name) {
    if (mkfifo(folder_.Path(name).c_str(), 0600) != 0) return -1;
    return open(folder_.Path(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }

  // Ctrl-C as the terminal sends it; the run must then end at once, as after
  // a break, with nothing written on the console after the break.
  ProgramRun BreakAndFinish(StartedProgram& program) {
    const std::string before = program.OutputSoFar();
    EXPECT_EQ(kill(program.pid(), SIGINT), 0);
    EXPECT_TRUE(program.EndsWithin(kEndLimit)) << "Ctrl-C did not end the run";
    ProgramRun run = program.Finish();
    EXPECT_EQ(run.exit_status, 130) << "killed by " << run.killed_by;
    EXPECT_EQ(Beeps(run.output), 0);
    EXPECT_EQ(run.errors, "");
    return run;
  }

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
  int reader = ReadFifo("out.fifo");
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
// what fit. The console, a file too, stays far below the limit.
TEST_F(HostFaultTest, FileSizeLimitIsAFullDisk) {
  const std::vector<std::string> lines = NumberedLines(3000, std::string(64, 'x') + " ");
  folder_.Write("prog.bas", SourceOf(lines));
  ProgramRun run = RunProgram("prlimit", {"--fsize=100000", TAVELORN_BINARY}, folder_.path(), "prog\nout.lst\n");
  ExpectEndedWith(run, ErrorCode::DiskFull);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing(lines, "prog.bas").substr(0, 100000));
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

// --- Standard input shared ---------------------------------------------------------

// CON as the source reads standard input through the answers' own reader:
// the lines after the answers are listed, all of them at once in the pipe.
TEST_F(HostFaultTest, ConsoleAsSourceListsTheInputAfterTheAnswers) {
  ProgramRun run = RunProgram(TAVELORN_BINARY, {}, folder_.path(), "con\ncx.out\nA\r\nB\r\n", kEndLimit);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(folder_.Read("cx.out"), ShortLinesListing({"A", "B"}, "con.bas"));
}

// Sources of many read blocks on a pipe: CON, after the answers in the same
// pipe, and a FIFO named as the source; each listing is the whole source's.
TEST_F(HostFaultTest, SourcesOnPipesAreListedWhole) {
  const std::vector<std::string> lines = NumberedLines(30000);
  folder_.Write("src.txt", SourceOf(lines));
  ProgramRun console = RunProgram("bash", {"-c", "{ printf 'con\\npiped.out\\n'; cat src.txt; } | \"$0\"", TAVELORN_BINARY},
                                  folder_.path(), "", kEndLimit);
  EXPECT_EQ(console.exit_status, 0);
  EXPECT_TRUE(folder_.Read("piped.out") == ShortLinesListing(lines, "con.bas"));
  MakeFifo("src.fifo");
  ProgramRun fifo = RunProgram("bash", {"-c", "cat src.txt > src.fifo & printf 'src.fifo\\nfifo.out\\n' | \"$0\"; wait",
                                        TAVELORN_BINARY},
                               folder_.path(), "", kEndLimit);
  EXPECT_EQ(fifo.exit_status, 0);
  EXPECT_TRUE(folder_.Read("fifo.out") == ShortLinesListing(lines, "src.fifo"));
}

// --- FIFOs as sources -------------------------------------------------------------

// A FIFO source with no writer yet is waited on, as cat would; the listing
// holds what the writer then brings.
TEST_F(HostFaultTest, FifoSourceWaitsForItsWriter) {
  MakeFifo("src.fifo");
  std::unique_ptr<StartedProgram> program = Start("src.fifo\nout.lst\n");
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("out.lst") && program->MainWaitsInPoll(); }))
      << "the run does not wait for a writer";
  int writer = open(folder_.Path("src.fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string source = "a\r\nb\r\n";
  ASSERT_EQ(write(writer, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  close(writer);
  ProgramRun run = program->Finish();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b"}, "src.fifo"));
}

// A FIFO named as the source and, through a link, as the destination is one
// file opened twice: refused, and nothing waits for the other end.
TEST_F(HostFaultTest, FifoAsSourceAndDestinationIsAlreadyOpen) {
  MakeFifo("loop.fifo");
  fs::create_symlink("loop.fifo", folder_.Path("loop.lnk"));
  ProgramRun run = RunProgram(TAVELORN_BINARY, {}, folder_.path(), "loop.fifo\nloop.lnk\n", kEndLimit);
  EXPECT_FALSE(run.timed_out);
  ExpectEndedWith(run, ErrorCode::FileAlreadyOpen);
}

// --- Ctrl-C wherever the run waits or loops ---------------------------------------

// A source line that never ends: the read gives up at the break.
TEST_F(HostFaultTest, BreakEndsALineThatNeverEnds) {
  std::unique_ptr<StartedProgram> program = Start("/dev/./zero\nout.lst\n");
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("out.lst"); }));
  BreakAndFinish(*program);
  EXPECT_EQ(folder_.Read("out.lst"), Opening());
}

// A FIFO source whose writer stalls in mid-line, and one with no writer at
// all: the lines that came are listed, and the wait ends at the break.
TEST_F(HostFaultTest, BreakEndsTheWaitForAFifoSource) {
  MakeFifo("stall.fifo");
  int writer = open(folder_.Path("stall.fifo").c_str(), O_RDWR | O_CLOEXEC);  // a writer that never closes
  ASSERT_GE(writer, 0);
  const std::string source = "a\r\nb\r\nhalf a li";
  ASSERT_EQ(write(writer, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  std::unique_ptr<StartedProgram> stalled = Start("stall.fifo\nstall.lst\n");
  int unread = 0;
  ASSERT_TRUE(WaitUntil([&] { return ioctl(writer, FIONREAD, &unread) == 0 && unread == 0; }));
  BreakAndFinish(*stalled);
  close(writer);
  EXPECT_EQ(folder_.Read("stall.lst"), Opening() + Body("a") + Body("b"));

  MakeFifo("none.fifo");
  std::unique_ptr<StartedProgram> waiting = Start("none.fifo\nnone.lst\n");
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("none.lst"); }));
  BreakAndFinish(*waiting);
  EXPECT_EQ(folder_.Read("none.lst"), Opening());
}

// An answer on redirected input that has not come whole: the break shows
// after what came of it, as after typed text. (The console's text on a
// regular file is held back until the source is known, so the wait for the
// rest of the answer is what shows that the program is ready.)
TEST_F(HostFaultTest, BreakEndsTheWaitForARedirectedAnswer) {
  std::unique_ptr<StartedProgram> program = Start("pr");
  ASSERT_TRUE(WaitUntil([&] { return program->InputUnread() == 0 && program->MainWaitsInPoll(); }));
  ProgramRun run = BreakAndFinish(*program);
  EXPECT_TRUE(run.output.ends_with("Enter the name of the program? pr*Break*\r\n")) << run.output;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 0);
}

// A console that takes nothing more (its output a pipe nobody reads) makes
// the run wait to write it; the break ends that wait too.
TEST_F(HostFaultTest, BreakEndsTheWaitForTheConsole) {
  const std::vector<std::string> lines = NumberedLines(200000);
  folder_.Write("big.bas", SourceOf(lines));
  int reader = ReadFifo("console.fifo");
  ASSERT_GE(reader, 0);
  StartedProgram program("sh", {"-c", "exec \"$0\" > console.fifo", TAVELORN_BINARY}, folder_.path(),
                         "big.bas\nbig.lst\n");
  // The screen writes in large pieces, which leave the pipe's pages part
  // filled: it is full once what it holds stops growing.
  const int half = fcntl(reader, F_GETPIPE_SZ) / 2;
  int held = 0;
  int before = -1;
  ASSERT_TRUE(WaitUntil([&] {
    bool still = ioctl(reader, FIONREAD, &held) == 0 && held >= half && held == before;
    before = held;
    return still;
  }));
  ASSERT_EQ(kill(program.pid(), SIGINT), 0);
  EXPECT_TRUE(program.EndsWithin(kEndLimit)) << "Ctrl-C did not end the run";
  EXPECT_EQ(program.Finish().exit_status, 130);
  close(reader);
  const std::string listed = folder_.Read("big.lst");
  EXPECT_TRUE(ShortLinesListing(lines, "big.bas").starts_with(listed) && listed.size() > Opening().size());
}

// A break during a wait for room in the destination does not cut the line
// being listed while the destination goes on taking bytes: the listing ends
// where the line on the progress line ends, as after a break at any other
// moment. A destination that takes nothing more (a FIFO nobody reads) ends
// the wait after a second, long before the device's patience, and holds
// what it took, which stops inside that line. So it is for a FIFO named as
// the destination at the dialogue's prompt and for one that is standard
// output on the command line ("-o -"), whose run writes no progress line:
// there the listing itself tells which line it ends in.
class BreakDuringAWriteTest : public HostFaultTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool ToStandardOutput() const { return GetParam(); }
  std::unique_ptr<StartedProgram> StartListingIntoTheFifo() {
    if (!ToStandardOutput()) return Start("big.bas\nout.fifo\n");
    return std::make_unique<StartedProgram>("sh", std::vector<std::string>{"-c", "exec \"$0\" -o - big.bas > out.fifo",
                                                                           TAVELORN_BINARY},
                                            folder_.path(), "");
  }
  // Lists into a FIFO the test reads only until it is full but for less
  // than one print item; after the break the test drains it or not.
  void ListAndBreakWhileTheWriteWaits(bool drain_after_break) {
    folder_.Write("big.bas", SourceOf(lines_));
    int reader = ReadFifo("out.fifo");
    ASSERT_GE(reader, 0);
    std::unique_ptr<StartedProgram> program = StartListingIntoTheFifo();
    const int almost_full = fcntl(reader, F_GETPIPE_SZ) - 100;
    int held = 0;
    ASSERT_TRUE(WaitUntil([&] { return ioctl(reader, FIONREAD, &held) == 0 && held >= almost_full; }));
    ASSERT_EQ(kill(program->pid(), SIGINT), 0);
    auto take = [&] {
      char buffer[65536];
      ssize_t n = 0;
      while ((n = read(reader, buffer, sizeof buffer)) > 0) listed_.append(buffer, static_cast<std::size_t>(n));
    };
    EXPECT_TRUE(WaitUntil([&] {
      if (drain_after_break) take();
      return program->EndsWithin(std::chrono::milliseconds(10));
    })) << "Ctrl-C did not end the run";
    take();
    close(reader);
    ProgramRun run = program->Finish();
    EXPECT_EQ(run.exit_status, 130) << "killed by " << run.killed_by;
    EXPECT_EQ(run.errors, "");
    last_line_ = ToStandardOutput() ? LastLineListed() : LastLineCounted(run.output);
  }
  // The count of the last progress line on the console.
  static int LastLineCounted(const std::string& console) {
    return std::stoi(console.substr(console.rfind("printing line # ") + 16));
  }
  // Where no progress line is written (standard error is no terminal), the
  // last line the listing holds, whole or not.
  int LastLineListed() const { return std::stoi(listed_.substr(listed_.rfind("  line ") + 7)); }
  // Where the listing of a source line begins.
  std::size_t StartOfLine(int number) const {
    return whole_.find(Body("line " + std::to_string(number)));
  }

  const std::vector<std::string> lines_ = NumberedLines(200000);
  const std::string whole_ = ShortLinesListing(lines_, "big.bas");
  std::string listed_;
  int last_line_ = 0;
};

TEST_P(BreakDuringAWriteTest, TheLineBeingListedIsFinishedWhileTheDestinationTakesBytes) {
  ListAndBreakWhileTheWriteWaits(true);
  EXPECT_EQ(listed_, whole_.substr(0, StartOfLine(last_line_ + 1))) << "line " << last_line_;
}

// A FIFO named as the destination is written a statement at a time, so it
// holds every line before the one in progress; standard output is written
// as a disk file is, in blocks of 64 KiB, and holds less than a block less.
TEST_P(BreakDuringAWriteTest, ADestinationThatTakesNothingMoreHoldsWhatItTook) {
  ListAndBreakWhileTheWriteWaits(false);
  const std::size_t held_back = ToStandardOutput() ? 64 * 1024 : 0;
  EXPECT_TRUE(whole_.starts_with(listed_));
  EXPECT_GE(listed_.size() + held_back, StartOfLine(last_line_)) << "line " << last_line_;
  EXPECT_LE(listed_.size(), StartOfLine(last_line_ + 1)) << "line " << last_line_;
}

INSTANTIATE_TEST_SUITE_P(NamedOrStandardOutput, BreakDuringAWriteTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "StandardOutput" : "NamedFifo";
                         });

}  // namespace
}  // namespace tav::test
