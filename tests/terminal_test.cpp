// The console on a pseudo-terminal: what the screen receives, and the keys
// decoded from what the keyboard sends.
#include "platform/linux/terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/break_signal.h"
#include "platform/linux/linux_console.h"
#include "pseudo_terminal.h"

namespace tav::test {
namespace {

using test::PseudoTerminal;

// What the first output sends: the cursor to the last row, a line feed for
// each row, and home, so that all the window showed goes to the scrollback.
std::string ScrollAway(int rows) {
  return "\x1b[" + std::to_string(rows) + ";1H" + std::string(static_cast<std::size_t>(rows), '\n') + "\x1b[H";
}

// What Finish sends for the lowest row written (0 for none).
std::string CursorBelow(int lowest_row) {
  return lowest_row == 0 ? "\x1b[1;1H" : "\x1b[" + std::to_string(lowest_row) + ";1H\r\n";
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    pty_.MakeSlaveRaw();
    StartTerminal(80, 25);
  }

  // A new terminal on a window of the given size, its first output taken;
  // the one before, if any, has written nothing but its own first output.
  void StartTerminal(unsigned short columns, unsigned short rows) {
    std::string expected;
    if (terminal_) {
      terminal_.reset();
      expected = CursorBelow(0);
    }
    pty_.SetWindowSize(columns, rows);
    terminal_ = std::make_unique<Terminal>(pty_.slave(), pty_.slave());
    terminal_->ScreenWrite("", 0);
    terminal_->Flush();
    expected += ScrollAway(rows);
    ASSERT_EQ(pty_.ReceivedAtLeast(expected.size()), expected);
  }

  // Waits for exactly the bytes expected.
  void ExpectReceived(const std::string& expected, const std::string& what) {
    EXPECT_EQ(pty_.ReceivedAtLeast(expected.size()), expected) << what;
  }

  // Updates within 50 ms of a flush are held back; one that comes later
  // goes out at once.
  void ShowStatusUpdates(const std::vector<std::string>& updates) {
    terminal_->Flush();
    for (const std::string& update : updates) ShowStatus(update);
  }

  // What the screen shows of some bytes written to it, as terminal bytes.
  std::string Shown(const std::string& bytes) {
    terminal_->ScreenWrite(bytes.data(), bytes.size());
    terminal_->Flush();
    return pty_.Received();
  }

  void ShowStatus(const std::string& text) { terminal_->ShowStatusLine(text.data(), text.size()); }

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
    EXPECT_EQ(Shown("\x0b" + c.bytes), "\x1b[H" + c.shown) << c.bytes;
    EXPECT_EQ(terminal_->Column(), c.column) << c.bytes;
  }
}

TEST_F(TerminalTest, WrapWaitsForTheNextPrintable) {
  StartTerminal(20, 25);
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

// --- The window and its scrollback -------------------------------------------

TEST_F(TerminalTest, ScrollsAWindowOfAnyHeightAwayAndWritesNothingElse) {
  StartTerminal(30, 7);
  EXPECT_EQ(Shown("ab"), "ab");
}

TEST(TerminalWindowTest, TerminalThatWritesNothingLeavesTheWindowAlone) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  { Terminal terminal(pty.slave(), pty.slave()); }
  EXPECT_EQ(pty.Received(), "");
}

// Rows are followed through wraps, line ends, cursor moves and scrolling.
TEST_F(TerminalTest, FinishLeavesTheCursorBelowTheLowestRowWritten) {
  struct Case {
    const char* what;
    void (*write)(Terminal&);
    int lowest_row;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Terminal&) {}, 0},
      {"one row", [](Terminal& t) { t.ScreenWrite("ab", 2); }, 1},
      {"home after row 4", [](Terminal& t) { t.ScreenWrite("a\r\r\rb\x0b", 7); }, 4},
      {"up from row 4", [](Terminal& t) { t.ScreenWrite("a\rb\r\r\x1e\x1e\x1e", 9); }, 2},
      {"down stops at the last row", [](Terminal& t) { t.ScreenWrite(std::string(30, '\x1f').append("z").data(), 31); }, 25},
      {"wrapped onto row 3", [](Terminal& t) { t.ScreenWrite(std::string(170, 'x').data(), 170); }, 3},
      {"row 2 filled, wrap pending", [](Terminal& t) { t.ScreenWrite(std::string(160, 'x').data(), 160); }, 2},
      {"a glyph wrapped", [](Terminal& t) { t.ScreenWrite(std::string(80, 'x').append("\x01").data(), 81); }, 2},
      {"scrolled by 30 line ends",
       [](Terminal& t) {
         for (int i = 0; i < 30; ++i) t.ScreenWrite("x\r", 2);
       },
       24},
      {"cleared", [](Terminal& t) { t.ScreenWrite("abc\x0c", 4); }, 0},
      {"cleared, then down twice", [](Terminal& t) { t.ScreenWrite("abc\x0c\x1f\x1fz", 7); }, 3},
      {"status line", [](Terminal& t) { t.ShowStatusLine("p", 1); }, 1},
      {"empty status line, without bytes", [](Terminal& t) { t.ShowStatusLine(nullptr, 0); }, 0},
      {"direct line feed", [](Terminal& t) { t.DirectWrite("x\n\n", 3); }, 1},
      {"raw line end and text", [](Terminal& t) { t.RawWrite("a\r\nHit", 6); }, 2},
  };
  for (const Case& c : cases) {
    StartTerminal(80, 25);
    c.write(*terminal_);
    terminal_.reset();
    const std::string expected = CursorBelow(c.lowest_row);
    EXPECT_TRUE(pty_.ReceivedThrough(expected).ends_with(expected)) << c.what;
  }
}

// --- The status line ------------------------------------------------------------

TEST_F(TerminalTest, StatusUpdatesAreCoalescedToTheLast) {
  std::vector<std::string> updates;
  for (int line = 1; line <= 1000; ++line) updates.push_back("printing line # " + std::to_string(line) + " ");
  ShowStatusUpdates(updates);
  EXPECT_EQ(terminal_->Column(), 0);
  terminal_->Flush();
  const std::string last = "\x1b[Hprinting line # 1000 \r\n";
  std::string received = pty_.ReceivedThrough(last);
  EXPECT_LT(received.size(), 1000 * 25 / 10);
  EXPECT_TRUE(received.ends_with(last)) << received;
}

// Row 1 shows what every update would have left there: a shorter update
// leaves the end of a longer one before it.
TEST_F(TerminalTest, ShorterUpdateLeavesTheEndOfTheLongerOne) {
  struct Case {
    std::vector<std::string> updates;
    std::string row;
  };
  const std::vector<Case> cases = {
      {{"printing line # 9999999 ", "printing line # 1E+07 "}, "printing line # 1E+07 9 "},
      {{"a longer line", "short", "mid line"}, "mid line line"},
      {{"abc", "", "x"}, "xbc"},
  };
  for (const Case& c : cases) {
    ShowStatusUpdates(c.updates);
    terminal_->Flush();
    ExpectReceived("\x1b[H" + c.row + "\r\n", c.row);
  }
}

TEST_F(TerminalTest, PendingStatusLineGoesOutBeforeAnyOtherOutput) {
  const std::vector<std::pair<const char*, void (*)(Terminal&)>> others = {
      {"screen", [](Terminal& t) { t.ScreenWrite("X", 1); }},
      {"direct", [](Terminal& t) { t.DirectWrite("X", 1); }},
      {"raw", [](Terminal& t) { t.RawWrite("X", 1); }},
      {"read", [](Terminal& t) { t.ReadKey(); }},
  };
  pty_.Type("k");  // for the read
  for (const auto& [what, write] : others) {
    ShowStatusUpdates({"one", "two"});
    write(*terminal_);
    terminal_->Flush();
    ExpectReceived(std::string("\x1b[Htwo\r\n") + (what == std::string("read") ? "" : "X"), what);
  }
}

// Only an update of printable ASCII that stays on row 1 is held back; any
// other is shown as it comes, so two of them both reach the terminal.
TEST_F(TerminalTest, OnlyPlainUpdatesThatFitRow1AreHeldBack) {
  StartTerminal(20, 25);
  struct Case {
    std::string text;
    std::string shown;
    bool held_back;
  };
  const std::vector<Case> cases = {
      {"", "", true},
      {" ~", " ~", true},
      {"abcdefgh", "abcdefgh", true},
      {"abcdefghi", "abcdefghi", true},
      {std::string(20, 'w'), std::string(20, 'w'), true},
      {std::string(21, 'w'), std::string(21, 'w'), false},
      {"\x01", "☺", false},
      {"abcdefg\x7f", "abcdefg⌂", false},
      {"abcdefgh\x80", "abcdefghÇ", false},
      {"abcdefghijklmno\xff", "abcdefghijklmno\u00a0", false},
      {"abcdefghijklmnopq\x02", "abcdefghijklmnopq☻", false},
  };
  for (const Case& c : cases) {
    ShowStatusUpdates({c.text, c.text});
    terminal_->Flush();
    const std::string once = "\x1b[H" + c.shown + "\r\n";
    ExpectReceived(c.held_back ? once : once + once, c.text);
  }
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
    terminal.ScreenWrite("z", 1);
    terminal.ShowStatusLine("st", 2);
    EXPECT_EQ(terminal.Column(), 0);
    terminal.ScreenWrite("ab\rc\nd\xb0\t", 8);
    EXPECT_EQ(terminal.Column(), 8);
    terminal.ScreenWrite(std::string(72, 'x').data(), 72);
    EXPECT_EQ(terminal.Column(), 80);
    terminal.ScreenWrite("y", 1);
    EXPECT_EQ(terminal.Column(), 1);
    terminal.ShowStatusLine(nullptr, 0);  // an empty text may come without bytes
    terminal.RawWrite(nullptr, 0);
    terminal.DirectWrite("\r\n", 2);
    terminal.RawWrite("\a", 1);
  }
  close(pipe_fds[1]);
  std::string received;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  close(pipe_fds[0]);
  EXPECT_EQ(received, "zst\r\nab\r\nc\r\nd\xb0\t" + std::string(72, 'x') + "y\r\n\r\n\a");
}

// A file that stands in for a redirected standard output.
class OutputFile {
 public:
  OutputFile() : file_(std::tmpfile()) {}
  ~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  int fd() const { return fileno(file_); }
  std::string Contents() const {
    std::string contents;
    char buffer[65536];
    for (off_t at = 0;;) {
      ssize_t n = pread(fd(), buffer, sizeof buffer, at);
      if (n <= 0) return contents;
      contents.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  std::FILE* file_;
};

std::string ProgressLine(int line) { return "printing line # " + std::to_string(line) + " "; }

// Far more than one buffer's worth, with other output among the lines.
TEST(RedirectedScreenTest, EveryStatusLineGoesOutInOrderWithTheRest) {
  OutputFile file;
  std::string expected;
  {
    Terminal terminal(file.fd(), file.fd());
    for (int line = 1; line <= 20000; ++line) {
      const std::string text = ProgressLine(line);
      terminal.ShowStatusLine(text.data(), text.size());
      expected += text + "\r\n";
      if (line % 7000 == 0) {
        terminal.ScreenWrite("message\r", 8);
        terminal.RawWrite("\a", 1);
        expected += "message\r\n\a";
      }
    }
  }
  EXPECT_TRUE(file.Contents() == expected) << file.Contents().size() << " bytes, " << expected.size() << " expected";
}

// --- Fatal signals --------------------------------------------------------------

// Runs write_some in a child whose standard output is fd, with the
// program's console, then ends it by SIGTERM; true when SIGTERM ended it.
bool EndedBySignalAfter(int fd, void (*write_some)(LinuxConsole&)) {
  pid_t child = fork();
  if (child == 0) {
    if (dup2(fd, STDOUT_FILENO) < 0) _exit(126);
    LinuxConsole console;
    write_some(console);
    raise(SIGTERM);
    _exit(0);  // not reached: SIGTERM ends the process
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

TEST(FatalSignalTest, GatheredStatusLinesAreWrittenOut) {
  OutputFile file;
  ASSERT_TRUE(EndedBySignalAfter(file.fd(), [](LinuxConsole& console) {
    for (int line = 1; line <= 100; ++line) {
      const std::string text = ProgressLine(line);
      console.ShowStatusLine(text.data(), text.size());
    }
  }));
  std::string expected;
  for (int line = 1; line <= 100; ++line) expected += ProgressLine(line) + "\r\n";
  EXPECT_EQ(file.Contents(), expected);
}

TEST(FatalSignalTest, TerminalGetsThePendingStatusLineAndTheCursorBelow) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.MakeSlaveRaw();
  ASSERT_TRUE(EndedBySignalAfter(pty.slave(), [](LinuxConsole& console) {
    console.ScreenWrite("a\rb\r", 4);
    console.ShowStatusLine("one", 3);
    console.ShowStatusLine("two", 3);
  }));
  const std::string received = pty.ReceivedThrough(CursorBelow(2));
  EXPECT_TRUE(received.starts_with(ScrollAway(25) + "a\r\nb\r\n")) << received;
  EXPECT_TRUE(received.ends_with("\x1b[Htwo\r\n" + CursorBelow(2))) << received;
}

}  // namespace
}  // namespace tav::test
