// The console on a pseudo-terminal: what the screen receives, and the keys
// decoded from what the keyboard sends.
#include "platform/linux/terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/break_signal.h"
#include "pseudo_terminal.h"

namespace tav {
namespace {

using testing::PseudoTerminal;

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    pty_.MakeSlaveRaw();
    terminal_ = std::make_unique<Terminal>(pty_.slave(), pty_.slave());
  }

  // What the screen shows of some bytes written to it, as terminal bytes.
  std::string Shown(const std::string& bytes) {
    terminal_->ScreenWrite(bytes.data(), bytes.size());
    terminal_->Flush();
    return pty_.Received();
  }

  PseudoTerminal pty_;
  std::unique_ptr<Terminal> terminal_;
};

TEST_F(TerminalTest, CodesShowAsTheirPcGlyphs) {
  EXPECT_TRUE(terminal_->OutputIsTerminal());
  EXPECT_EQ(Shown("\x01\x02\x08\x1b\x7f"), "☺☻◘←⌂");
  EXPECT_EQ(Shown("\x80\xb0\xc9\xcd\xe1\xfe\xff"), "Ç░╔═ß■\u00a0");
  EXPECT_EQ(Shown("abc"), "abc");
  EXPECT_EQ(terminal_->Column(), 5 + 7 + 3);
}

TEST_F(TerminalTest, ControlCodesActOnTheCursor) {
  struct Case {
    std::string bytes;
    std::string shown;
    int column;
  };
  const std::vector<Case> cases = {
      {"ab\t", "ab      ", 8},
      {"abcdefgh\t", "abcdefgh        ", 16},
      {"ab\r", "ab\r\n", 0},
      {"ab\n", "ab\r\n", 0},
      {"ab\a", "ab\a", 2},
      {"ab\x0b", "ab\x1b[H", 0},
      {"ab\x0c", "ab\x1b[H\x1b[2J", 0},
      {"ab\x1c", "ab\x1b[C", 3},
      {"ab\x1d", "ab\x1b[D", 1},
      {"ab\x1e\x1f", "ab\x1b[A\x1b[B", 2},
  };
  for (const Case& c : cases) {
    terminal_->CursorHome();
    EXPECT_EQ(Shown(c.bytes), "\x1b[H" + c.shown) << c.bytes;
    EXPECT_EQ(terminal_->Column(), c.column) << c.bytes;
  }
}

TEST_F(TerminalTest, WrapWaitsForTheNextPrintable) {
  pty_.SetColumns(20);
  terminal_ = std::make_unique<Terminal>(pty_.slave(), pty_.slave());
  ASSERT_EQ(terminal_->Width(), 20);
  const std::string row(20, 'x');
  EXPECT_EQ(Shown(row), row);
  EXPECT_EQ(terminal_->Column(), 20);  // past the last column
  EXPECT_EQ(Shown("\r"), "\r\n");      // a full row and its line end take one row
  EXPECT_EQ(terminal_->Column(), 0);
  Shown(row + "y");
  EXPECT_EQ(terminal_->Column(), 1);
  Shown("\r" + std::string(19, 'z'));
  EXPECT_EQ(Shown("\t"), " ");  // a tab stops at the end of the row
  EXPECT_EQ(terminal_->Column(), 20);
  EXPECT_EQ(Shown("\t"), std::string(8, ' '));
  EXPECT_EQ(terminal_->Column(), 8);
}

TEST_F(TerminalTest, DirectWriteLeavesTheKeptColumnAndFeedsLines) {
  Shown("abc");
  const std::string bytes = "x\r\n\xb0\a";
  terminal_->DirectWrite(bytes.data(), bytes.size());
  terminal_->Flush();
  const std::string expected = "x\r\x1b" "D░\a";
  EXPECT_EQ(pty_.ReceivedAtLeast(expected.size()), expected);
  EXPECT_EQ(terminal_->Column(), 3);
}

TEST_F(TerminalTest, ProgressUpdatesAreCoalescedToTheLast) {
  std::size_t uncoalesced = 0;
  for (int line = 1; line <= 1000; ++line) {
    std::string update = "printing line # " + std::to_string(line) + " \r";
    terminal_->CursorHome();
    terminal_->ScreenWrite(update.data(), update.size());
    uncoalesced += 3 + update.size() + 1;
  }
  terminal_->Flush();
  std::string received = pty_.Received();
  EXPECT_LT(received.size(), uncoalesced / 10);
  EXPECT_TRUE(received.ends_with("\x1b[Hprinting line # 1000 \r\n")) << received;
}

TEST_F(TerminalTest, UpdateThatCoversLessOfTheRowIsKept) {
  const std::vector<std::string> updates = {"a longer line\r", "short\r", "mid line\r"};
  for (const std::string& update : updates) {
    terminal_->CursorHome();
    terminal_->ScreenWrite(update.data(), update.size());
  }
  terminal_->Flush();
  // "mid line" covers "short" but not "a longer line": the first and the
  // last update must reach the screen.
  const std::string expected = "\x1b[Ha longer line\r\n\x1b[Hmid line\r\n";
  EXPECT_EQ(pty_.ReceivedAtLeast(expected.size()), expected);
}

TEST_F(TerminalTest, OutputIsWrittenBeforeAKeyIsRead) {
  terminal_->ScreenWrite("prompt", 6);
  pty_.Type("y");
  Key key = terminal_->ReadKey();
  EXPECT_EQ(key.kind, KeyKind::Char);
  EXPECT_EQ(key.ch, 'y');
  EXPECT_EQ(pty_.ReceivedAtLeast(6), "prompt");
}

TEST_F(TerminalTest, KeysAreDecodedFromTheirSequences) {
  struct Case {
    std::string sequence;
    KeyKind kind;
    unsigned char ch;
  };
  const std::vector<Case> cases = {
      {"\x1b[D", KeyKind::Left, 0},      {"\x1b[C", KeyKind::Right, 0},   {"\x1bOD", KeyKind::Left, 0},
      {"\x1b[A", KeyKind::Other, 0},     {"\x1b[B", KeyKind::Other, 0},   {"\x1b[H", KeyKind::Home, 0},
      {"\x1b[1~", KeyKind::Home, 0},     {"\x1b[7~", KeyKind::Home, 0},   {"\x1bOH", KeyKind::Home, 0},
      {"\x1b[F", KeyKind::End, 0},       {"\x1b[4~", KeyKind::End, 0},    {"\x1b[8~", KeyKind::End, 0},
      {"\x1bOF", KeyKind::End, 0},       {"\x1b[2~", KeyKind::Insert, 0}, {"\x1b[3~", KeyKind::Delete, 0},
      {"\x1b[15~", KeyKind::Other, 0},   {"\x1b[[A", KeyKind::Other, 0},  {"\x1b[1;5C", KeyKind::Right, 0},
      {"\x7f", KeyKind::Backspace, 0},   {"\x08", KeyKind::Backspace, 0}, {"\t", KeyKind::Tab, 0},
      {"\r", KeyKind::Enter, 0},         {"\n", KeyKind::Enter, 0},       {"a", KeyKind::Char, 'a'},
      {"\xc3\xa9", KeyKind::Char, 0x82}, {"€", KeyKind::Other, 0},        {"\x01", KeyKind::Other, 0},
      {"\x1bx", KeyKind::Escape, 0},     {"", KeyKind::Char, 'x'},  // the x after that Esc
  };
  std::string typed;
  for (const Case& c : cases) typed += c.sequence;
  pty_.Type(typed);
  for (const Case& c : cases) {
    Key key = terminal_->ReadKey();
    EXPECT_EQ(key.kind, c.kind) << "after " << c.sequence;
    if (c.kind == KeyKind::Char) {
      EXPECT_EQ(key.ch, c.ch) << c.sequence;
    }
  }
}

TEST_F(TerminalTest, LoneEscapeIsTheEscapeKey) {
  pty_.Type("\x1b");
  EXPECT_EQ(terminal_->ReadKey().kind, KeyKind::Escape);
}

TEST_F(TerminalTest, TypeAheadCanBeDiscarded) {
  pty_.Type("abc");
  ASSERT_TRUE(pty_.WaitForInputAtSlave(3));  // all three keys read at once
  EXPECT_EQ(terminal_->ReadKey().ch, 'a');  // "bc" is read ahead
  terminal_->DiscardTypeAhead();
  pty_.Type("z");
  EXPECT_EQ(terminal_->ReadKey().ch, 'z');
}

TEST_F(TerminalTest, BreakEndsTheWaitForAKey) {
  InstallBreakHandler();
  raise(SIGINT);
  EXPECT_EQ(terminal_->ReadKey().kind, KeyKind::Break);
  EXPECT_FALSE(TakeBreak());
}

TEST_F(TerminalTest, ClosedKeyboardIsTheEndOfInput) {
  pty_.CloseMaster();
  EXPECT_EQ(terminal_->ReadKey().kind, KeyKind::EndOfInput);
}

class KeyboardModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    tcgetattr(pty_.slave(), &cooked_);
    ASSERT_TRUE(cooked_.c_lflag & ICANON);
    pty_.Type("k");
  }
  tcflag_t LocalFlags() const {
    termios mode{};
    tcgetattr(pty_.slave(), &mode);
    return mode.c_lflag;
  }
  PseudoTerminal pty_;
  termios cooked_{};
};

// While keys are read Ctrl-C is a key (no ISIG); once the listing listens
// for the break it is a signal again, and type-ahead survives it (NOFLSH).
TEST_F(KeyboardModeTest, RawModeLastsWhileTheTerminalLives) {
  {
    Terminal terminal(pty_.slave(), pty_.slave());
    EXPECT_EQ(terminal.ReadKey().ch, 'k');
    EXPECT_FALSE(LocalFlags() & (ICANON | ECHO | ISIG));
    terminal.ListenForBreak();
    EXPECT_FALSE(LocalFlags() & (ICANON | ECHO));
    EXPECT_TRUE(LocalFlags() & ISIG);
    EXPECT_TRUE(LocalFlags() & NOFLSH);
  }
  EXPECT_EQ(LocalFlags(), cooked_.c_lflag);
}

TEST_F(KeyboardModeTest, FatalSignalRestoresTheTerminalFirst) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Terminal terminal(pty_.slave(), pty_.slave());
    terminal.ReadKey();
    raise(SIGTERM);
    _exit(0);  // not reached: SIGTERM ends the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(LocalFlags(), cooked_.c_lflag);
}

// --- Standard output redirected ---------------------------------------------

TEST(RedirectedScreenTest, BytesGoOutWithLineEndsAsCrLf) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  {
    Terminal terminal(pipe_fds[0], pipe_fds[1]);
    EXPECT_FALSE(terminal.OutputIsTerminal());
    EXPECT_EQ(terminal.Width(), 80);
    terminal.CursorHome();
    terminal.ScreenWrite("ab\rc\nd\xb0\t", 8);
    EXPECT_EQ(terminal.Column(), 8);
    terminal.ScreenWrite(std::string(72, 'x').data(), 72);
    EXPECT_EQ(terminal.Column(), 80);
    terminal.ScreenWrite("y", 1);
    EXPECT_EQ(terminal.Column(), 1);
    terminal.DirectWrite("\r\n", 2);
    terminal.RawWrite("\a", 1);
  }
  close(pipe_fds[1]);
  std::string received;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  close(pipe_fds[0]);
  EXPECT_EQ(received, "ab\r\nc\r\nd\xb0\t" + std::string(72, 'x') + "y\r\n\a");
}

}  // namespace
}  // namespace tav
