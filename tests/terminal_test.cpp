// The console on a pseudo-terminal: what the screen receives, and the keys
// decoded from what the keyboard sends.
#include "platform/linux/console/terminal_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/process/break_signal.h"
#include "platform/linux/console/linux_console.h"
#include "platform/linux/console/redirected_screen.h"
#include "pseudo_terminal.h"
#include "run_on_linux.h"
#include "support/listing_bytes.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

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

// The screen of a pseudo-terminal's window. It writes out only when asked,
// never because time has passed, and every check waits for the bytes it
// expects, so that the checks hold however slowly the test runs.
constexpr std::chrono::hours kNoTimedFlush{24};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    pty_.MakeSlaveRaw();
    StartTerminal(80, 25);
  }

  // A new screen on a window of the given size, its first output taken,
  // and with it what the one before wrote at its end.
  void StartTerminal(unsigned short columns, unsigned short rows) {
    terminal_.reset();
    pty_.SetWindowSize(columns, rows);
    terminal_ = std::make_unique<TerminalScreen>(pty_.slave(), kNoTimedFlush);
    terminal_->Write("", 0);
    terminal_->Flush();
    const std::string expected = ScrollAway(rows);
    ASSERT_TRUE(pty_.ReceivedThrough(expected).ends_with(expected));
  }

  // Waits for exactly the bytes expected.
  void ExpectReceived(const std::string& expected, const std::string& what) {
    EXPECT_EQ(pty_.ReceivedAtLeast(expected.size()), expected) << what;
  }

    void ShowStatusUpdates(const std::vector<std::string>& updates) {
    terminal_->Flush();
    for (const std::string& update : updates) ShowStatus(update);
  }

  // Some bytes written to the screen reach the terminal as `shown`.
  void ExpectShown(const std::string& bytes, const std::string& shown) {
    terminal_->Write(bytes.data(), bytes.size());
    terminal_->Flush();
    ExpectReceived(shown, ::testing::PrintToString(bytes));
  }

  // The text and its line end.
  void ShowStatus(const std::string& text) {
    const std::string line = text + "\r\n";
    terminal_->ShowProgressLine(line.data(), line.size());
  }

  PseudoTerminal pty_;
  std::unique_ptr<TerminalScreen> terminal_;
};

TEST_F(TerminalTest, CodesShowAsTheirPcGlyphs) {
  EXPECT_TRUE(terminal_->IsTerminal());
  ExpectShown("\x01\x02\x08\x1b\x7f", "☺☻◘←⌂");
  ExpectShown("\x80\xb0\xc9\xcd\xe1\xfe\xff", "Ç░╔═ß■\u00a0");
  ExpectShown("abc", "abc");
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
    ExpectShown("\x0b" + c.bytes, "\x1b[H" + c.shown);
    EXPECT_EQ(terminal_->Column(), c.column) << c.bytes;
  }
}

TEST_F(TerminalTest, WrapWaitsForTheNextPrintable) {
  StartTerminal(20, 25);
  ASSERT_EQ(terminal_->Width(), 20);
  const std::string row(20, 'x');
  ExpectShown(row, row);
  EXPECT_EQ(terminal_->Column(), 20);  // past the last column
  ExpectShown("\r", "\r\n");      // a full row and its line end take one row
  EXPECT_EQ(terminal_->Column(), 0);
  ExpectShown(row + "y", row + "y");
  EXPECT_EQ(terminal_->Column(), 1);
  ExpectShown("\r" + std::string(19, 'z'), "\r\n" + std::string(19, 'z'));
  ExpectShown("\t", " ");  // a tab stops at the end of the row
  EXPECT_EQ(terminal_->Column(), 20);
  ExpectShown("\t", std::string(8, ' '));
  EXPECT_EQ(terminal_->Column(), 8);
}

TEST_F(TerminalTest, DirectWriteLeavesTheKeptColumnAndFeedsLines) {
  ExpectShown("abc", "abc");
  const std::string bytes = "x\r\n\xb0\a";
  terminal_->DirectWrite(bytes.data(), bytes.size());
  terminal_->Flush();
  const std::string expected = "x\r\x1b" "D░\a";
  EXPECT_EQ(pty_.ReceivedAtLeast(expected.size()), expected);
  EXPECT_EQ(terminal_->Column(), 3);
}

// What the terminal echoed of typed bytes is not sent again, but the cells
// and the cursor follow it: a control code as a caret and its letter, a tab
// to the next stop, a UTF-8 character in one column (as its PC code, or "?"
// without one), a line end to column 1 of the next row.
TEST_F(TerminalTest, EchoOfTypedBytesIsFollowedNotSent) {
  ExpectShown("x", "x");
  const std::string typed = "ab\x01\tc\xc3\xa9\xe2\x82\xac\n";
  terminal_->FollowEcho(typed.data(), typed.size());
  terminal_->Flush();
  EXPECT_EQ(pty_.Received(), "");
  ASSERT_TRUE(terminal_->PrepareForStop());
  ExpectReceived(CursorBelow(1), "below the echoed row");
  terminal_->NoteContinued();
  terminal_->Flush();
  const std::string drawn = ScrollAway(25) + "\x1b[1;1Hxab^A   cé?\x1b[2;1H";
  ExpectReceived(drawn, "drawn again");
}

// --- The window and its scrollback -------------------------------------------

TEST_F(TerminalTest, ScrollsAWindowOfAnyHeightAwayAndWritesNothingElse) {
  StartTerminal(30, 7);
  ExpectShown("ab", "ab");
}

// Nothing comes before the test's own byte.
TEST(TerminalWindowTest, TerminalThatWritesNothingLeavesTheWindowAlone) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  { TerminalScreen terminal(pty.slave()); }
  ASSERT_EQ(write(pty.slave(), "|", 1), 1);
  EXPECT_EQ(pty.ReceivedAtLeast(1), "|");
}

// Rows are followed through wraps, line ends, cursor moves and scrolling.
TEST_F(TerminalTest, FinishLeavesTheCursorBelowTheLowestRowWritten) {
  struct Case {
    const char* what;
    void (*write)(ScreenOutput&);
    int lowest_row;
  };
  const std::vector<Case> cases = {
      {"nothing", [](ScreenOutput&) {}, 0},
      {"one row", [](ScreenOutput& t) { t.Write("ab", 2); }, 1},
      {"home after row 4", [](ScreenOutput& t) { t.Write("a\r\r\rb\x0b", 7); }, 4},
      {"up from row 4", [](ScreenOutput& t) { t.Write("a\rb\r\r\x1e\x1e\x1e", 9); }, 2},
      {"down stops at the last row", [](ScreenOutput& t) { t.Write(std::string(30, '\x1f').append("z").data(), 31); }, 25},
      {"wrapped onto row 3", [](ScreenOutput& t) { t.Write(std::string(170, 'x').data(), 170); }, 3},
      {"row 2 filled, wrap pending", [](ScreenOutput& t) { t.Write(std::string(160, 'x').data(), 160); }, 2},
      {"a glyph wrapped", [](ScreenOutput& t) { t.Write(std::string(80, 'x').append("\x01").data(), 81); }, 2},
      {"scrolled by 30 line ends",
       [](ScreenOutput& t) {
         for (int i = 0; i < 30; ++i) t.Write("x\r", 2);
       },
       24},
      {"cleared", [](ScreenOutput& t) { t.Write("abc\x0c", 4); }, 0},
      {"cleared, then down twice", [](ScreenOutput& t) { t.Write("abc\x0c\x1f\x1fz", 7); }, 3},
      {"status line", [](ScreenOutput& t) { t.ShowProgressLine("p\r\n", 3); }, 1},
      {"empty status line", [](ScreenOutput& t) { t.ShowProgressLine("\r\n", 2); }, 0},
      {"direct line feed", [](ScreenOutput& t) { t.DirectWrite("x\n\n", 3); }, 1},
      {"raw line end and text", [](ScreenOutput& t) { t.RawWrite("a\r\nHit", 6); }, 2},
  };
  for (const Case& c : cases) {
    StartTerminal(80, 25);
    c.write(*terminal_);
    terminal_.reset();
    const std::string expected = CursorBelow(c.lowest_row);
    EXPECT_TRUE(pty_.ReceivedThrough(expected).ends_with(expected)) << c.what;
  }
}

// --- Stopped and continued -------------------------------------------------------

// Before a stop the cursor goes below all the screen wrote; once the program
// goes on, the window is scrolled away and every row drawn again from what
// its cells show, the cursor back where it was (past the last column by
// showing the last character again).
TEST_F(TerminalTest, ContinuedScreenIsDrawnAgainWhereItWas) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string drawn;  // after the window is scrolled away
  };
  std::string thirty_rows;
  std::string last_25;
  for (int row = 1; row <= 30; ++row) {
    thirty_rows += std::to_string(row) + (row < 30 ? "\r" : "");
    if (row > 5) last_25 += "\x1b[" + std::to_string(row - 5) + ";1H" + std::to_string(row);
  }
  const std::vector<Case> cases = {
      {"two rows", "ab\rcd", "\x1b[1;1Hab\x1b[2;1Hcd\x1b[2;3H"},
      {"glyphs and a tab", "\x01\t\xb0\rx", "\x1b[1;1H☺       ░\x1b[2;1Hx\x1b[2;2H"},
      {"a full row", std::string(80, 'w'), "\x1b[1;1H" + std::string(80, 'w') + "\x1b[1;80Hw"},
      {"cleared", "ab\x0c\x1f\x1fz", "\x1b[3;1Hz\x1b[3;2H"},
      {"scrolled", thirty_rows, last_25 + "\x1b[25;3H"},
  };
  for (const Case& c : cases) {
    StartTerminal(80, 25);
    terminal_->Write(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(terminal_->PrepareForStop());
    terminal_->NoteContinued();
    terminal_->Flush();
    const std::string drawn = ScrollAway(25) + c.drawn;
    EXPECT_TRUE(pty_.ReceivedThrough(drawn).ends_with(drawn)) << c.what;
  }
}

TEST_F(TerminalTest, StopLeavesTheCursorBelowAllWritten) {
  ShowStatus("printing line # 7 ");
  ExpectShown("a\rb\x0b", "\x1b[Hprinting line # 7 \r\na\r\nb\x1b[H");
  ASSERT_TRUE(terminal_->PrepareForStop());
  ExpectReceived(CursorBelow(3), "below");
  terminal_->NoteContinued();
  ShowStatus("printing line # 8 ");
  terminal_->Flush();
  const std::string drawn =
      ScrollAway(25) + "\x1b[1;1Hprinting line # 7\x1b[2;1Ha\x1b[3;1Hb\x1b[1;1H\x1b[Hprinting line # 8 \r\n";
  ExpectReceived(drawn, "drawn again");
}

// --- A new size of the window ------------------------------------------------------

// What the screen sends to draw every row of a window over: each cleared,
// then each line that shows something from its first row on, the rows it
// wraps onto as the terminal wraps it, and the cursor put back (row and
// column from 1; past the last column, the last character is shown again).
std::string DrawnOver(int rows, const std::vector<std::pair<int, std::string>>& lines, int cursor_row,
                      int cursor_column, const std::string& shown_again = "") {
  std::string drawn;
  for (int row = 1; row <= rows; ++row) drawn += "\x1b[" + std::to_string(row) + ";1H\x1b[2K";
  for (const auto& [row, text] : lines) drawn += "\x1b[" + std::to_string(row) + ";1H" + text;
  return drawn + "\x1b[" + std::to_string(cursor_row) + ";" + std::to_string(cursor_column) + "H" + shown_again;
}

// The lines are laid out anew at the new width (a row that output wrapped
// onto goes with the row above), the cursor keeps its place in its line, and
// every row is drawn over; what cannot stay in the window scrolls away at the
// top, as long as the cursor stays in it, and the rest is cut at the foot.
TEST_F(TerminalTest, NewSizeLaysTheLinesOutAnewAndDrawsEveryRow) {
  const std::string banner = "Tavelorn    release 22 December 2026    version 1.0";  // 52
  const std::string prompt = "Enter the name of the program? ";                      // 31
  const std::string answer = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";       // 46
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> sizes;  // columns, rows: the first to write at, then each new one
    std::string bytes;
    std::string drawn;  // at the last size
  };
  const std::vector<Case> cases = {
      {"a line narrowed onto three rows",
       {{80, 25}, {25, 25}},
       banner + "\r",
       DrawnOver(25, {{1, banner}}, 4, 1)},
      {"the rows it wrapped onto go back with it",
       {{25, 25}, {80, 25}},
       banner + "\rx",
       DrawnOver(25, {{1, banner}, {2, "x"}}, 2, 2)},
      {"narrowed and widened again",
       {{80, 25}, {25, 25}, {60, 25}},
       "\r" + prompt + answer,
       DrawnOver(25, {{2, prompt + answer}}, 3, 18)},
      {"the cursor keeps its place in the line, not on the screen",
       {{60, 25}, {40, 25}},
       prompt + answer + "\x1e" + std::string(10, '\x1d'),
       DrawnOver(25, {{1, prompt + answer}}, 1, 8)},
      {"a full row waits to wrap at the new width too",
       {{80, 25}, {40, 25}},
       std::string(80, 'w'),
       DrawnOver(25, {{1, std::string(80, 'w')}}, 2, 40, "w")},
      {"a full row's wrap comes once the width leaves room",
       {{40, 25}, {60, 25}},
       std::string(40, 'w'),
       DrawnOver(25, {{1, std::string(40, 'w')}}, 1, 41)},
      {"the rows above the cursor scroll away",
       {{80, 5}, {40, 5}},
       "a\rb\rc\rd\r" + std::string(50, 'x'),
       DrawnOver(5, {{1, "b"}, {2, "c"}, {3, "d"}, {4, std::string(50, 'x')}}, 5, 11)},
      {"a lower window scrolls rows above the cursor away to keep those below, then cuts",
       {{80, 25}, {80, 3}},
       "a\rb\rc\rd\re\x0b\x1f",
       DrawnOver(3, {{1, "b"}, {2, "c"}, {3, "d"}}, 1, 1)},
      {"glyphs and blanks are drawn again",
       {{80, 25}, {4, 25}},
       std::string("\x01\tz"),
       DrawnOver(25, {{1, "☺       z"}}, 3, 2)},
  };
  for (const Case& c : cases) {
    StartTerminal(static_cast<unsigned short>(c.sizes[0].first), static_cast<unsigned short>(c.sizes[0].second));
    terminal_->Write(c.bytes.data(), c.bytes.size());
    terminal_->Flush();
    pty_.Received();
    for (std::size_t i = 1; i < c.sizes.size(); ++i) {
      pty_.SetWindowSize(static_cast<unsigned short>(c.sizes[i].first), static_cast<unsigned short>(c.sizes[i].second));
      terminal_->NoteWindowChange();
      terminal_->Flush();
      if (i + 1 < c.sizes.size()) pty_.Received();
    }
    EXPECT_EQ(pty_.ReceivedThrough(c.drawn), c.drawn) << c.what;
  }
}

// A status line after a new size, the listing's only output for many lines,
// draws the window over first, its pending update among the rows.
TEST_F(TerminalTest, StatusLineAfterANewSizeDrawsTheWindowOverFirst) {
  ShowStatusUpdates({"printing line # 6 ", "printing line # 7 "});
  pty_.SetWindowSize(40, 20);
  terminal_->NoteWindowChange();
  ShowStatus("printing line # 8 ");
  terminal_->Flush();
  const std::string drawn = "\x1b[Hprinting line # 7 \r\n" + DrawnOver(20, {{1, "printing line # 7"}}, 2, 1) +
                            "\x1b[Hprinting line # 8 \r\n";
  ExpectReceived(drawn, "drawn over, then the update");
  EXPECT_EQ(terminal_->Width(), 40);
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

// Once the flush interval has passed, the update that reads the clock goes
// out as it comes: with no interval at all, the first (after the window is
// scrolled away) and then one in every kStatusLinesPerClockReading; those in
// between stay held back.
TEST(TerminalStatusTest, UpdateThatReadsTheClockGoesOutOnceTheIntervalHasPassed) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.MakeSlaveRaw();
  pty.SetWindowSize(80, 25);
  TerminalScreen screen(pty.slave(), std::chrono::milliseconds(0));
  const auto show = [&](int count) {
    const std::string line = "printing line # " + std::to_string(count) + " \r\n";
    screen.ShowProgressLine(line.data(), line.size());
    return "\x1b[H" + line;
  };
  std::string expected = ScrollAway(25) + show(1);
  EXPECT_EQ(pty.ReceivedThrough(expected), expected);
  for (int round = 0; round < 2; ++round) {
    std::string last;
    for (int i = 0; i < TerminalScreen::kStatusLinesPerClockReading; ++i) last = show(2 + round * 1000 + i);
    EXPECT_EQ(pty.ReceivedThrough(last), last) << round;
  }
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
  const std::vector<std::pair<const char*, void (*)(ScreenOutput&)>> others = {
      {"screen", [](ScreenOutput& t) { t.Write("X", 1); }},
      {"direct", [](ScreenOutput& t) { t.DirectWrite("X", 1); }},
      {"raw", [](ScreenOutput& t) { t.RawWrite("X", 1); }},
  };
  for (const auto& [what, write] : others) {
    ShowStatusUpdates({"one", "two"});
    write(*terminal_);
    terminal_->Flush();
    ExpectReceived("\x1b[Htwo\r\nX", what);
  }
}

// Only an update that stays on row 1 is held back; a longer one is shown as
// it comes, so two of them both reach the terminal.
TEST_F(TerminalTest, OnlyUpdatesThatFitRow1AreHeldBack) {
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
      {std::string(21, 'w'), std::string(20, 'w') + "w", false},
  };
  for (const Case& c : cases) {
    ShowStatusUpdates({c.text, c.text});
    terminal_->Flush();
    const std::string once = "\x1b[H" + c.shown + "\r\n";
    ExpectReceived(c.held_back ? once : once + once, c.text);
  }
}

// --- The keyboard, and the screen's order with it ------------------------------

// The console on a pseudo-terminal, keyboard and screen alike.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    pty_.MakeSlaveRaw();
    pty_.SetWindowSize(80, 25);
    console_ = std::make_unique<LinuxConsole>(pty_.slave(), pty_.slave(), STDERR_FILENO);
  }

  PseudoTerminal pty_;
  std::unique_ptr<LinuxConsole> console_;
};

// A prompt, and a status line still held back, are seen before the key is
// read.
TEST_F(ConsoleTest, OutputIsWrittenBeforeAKeyIsRead) {
  console_->Screen().Write("prompt", 6);
  pty_.Type("y");
  Key key = console_->ReadKey();
  EXPECT_EQ(key.kind, KeyKind::Char);
  EXPECT_EQ(key.ch, 'y');
  const std::string prompt = ScrollAway(25) + "prompt";
  EXPECT_EQ(pty_.ReceivedAtLeast(prompt.size()), prompt);

  console_->Screen().ShowProgressLine("one\r\n", 5);
  console_->Screen().ShowProgressLine("two\r\n", 5);
  pty_.Type("z");
  EXPECT_EQ(console_->ReadKey().ch, 'z');
  const std::string status = "\x1b[Htwo\r\n";
  EXPECT_TRUE(pty_.ReceivedThrough(status).ends_with(status));
}

TEST_F(ConsoleTest, KeysAreDecodedFromTheirSequences) {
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
    Key key = console_->ReadKey();
    EXPECT_EQ(key.kind, c.kind) << "after " << c.sequence;
    if (c.kind == KeyKind::Char) {
      EXPECT_EQ(key.ch, c.ch) << c.sequence;
    }
  }
}

TEST_F(ConsoleTest, LoneEscapeIsTheEscapeKey) {
  pty_.Type("\x1b");
  EXPECT_EQ(console_->ReadKey().kind, KeyKind::Escape);
}

TEST_F(ConsoleTest, TypeAheadCanBeDiscarded) {
  pty_.Type("abc");
  ASSERT_TRUE(pty_.WaitForInputAtSlave(3));  // all three keys read at once
  EXPECT_EQ(console_->ReadKey().ch, 'a');  // "bc" is read ahead
  console_->DiscardTypeAhead();
  pty_.Type("z");
  EXPECT_EQ(console_->ReadKey().ch, 'z');
}

TEST_F(ConsoleTest, BreakEndsTheWaitForAKey) {
  InstallBreakHandler();
  raise(SIGINT);
  EXPECT_EQ(console_->ReadKey().kind, KeyKind::Break);
  EXPECT_FALSE(TakeBreak());
}

TEST_F(ConsoleTest, ClosedKeyboardIsTheEndOfInput) {
  pty_.CloseMaster();
  EXPECT_EQ(console_->ReadKey().kind, KeyKind::EndOfInput);
}

// A terminal that is full makes the screen wait for room; that wait, which
// would bring the screen up to date, leaves the screen alone while its own
// write is under way, and every byte goes out once, in order.
TEST(FullTerminalTest, ScreenWaitsForRoomAndWritesEveryByteOnce) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.MakeSlaveRaw();
  pty.SetWindowSize(80, 25);
  const int screen_fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(screen_fd, 0);
  const std::string row(40, 'x');
  std::string text;
  std::string expected = ScrollAway(25);
  for (int i = 0; i < 3000; ++i) {
    text += row + "\r";
    expected += row + "\r\n";
  }
  expected += CursorBelow(24);
  std::string received;
  std::thread reader([&] {
    pty.WaitUntilFull();
    received = pty.ReceivedAtLeast(expected.size());
  });
  {
    LinuxConsole console(screen_fd, screen_fd, STDERR_FILENO);
    console.Screen().Write(text.data(), text.size());
  }
  reader.join();
  close(screen_fd);
  EXPECT_TRUE(received == expected) << received.size() << " bytes, " << expected.size() << " expected";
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
    LinuxConsole console(pty_.slave(), pty_.slave(), STDERR_FILENO);
    EXPECT_EQ(console.ReadKey().ch, 'k');
    EXPECT_FALSE(LocalFlags() & (ICANON | ECHO | ISIG));
    console.BreakRequested();
    EXPECT_FALSE(LocalFlags() & (ICANON | ECHO));
    EXPECT_TRUE(LocalFlags() & ISIG);
    EXPECT_TRUE(LocalFlags() & NOFLSH);
  }
  EXPECT_EQ(LocalFlags(), cooked_.c_lflag);
}

// A signal that ends the program (SIGQUIT here, without a core file).
[[noreturn]] void RaiseFatalSignal() {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  raise(SIGQUIT);
  _exit(0);  // not reached: SIGQUIT ends the process
}

bool EndedByFatalSignal(pid_t child) {
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT;
}

TEST_F(KeyboardModeTest, FatalSignalRestoresTheTerminalFirst) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LinuxConsole console(pty_.slave(), pty_.slave(), STDERR_FILENO);
    console.ReadKey();
    RaiseFatalSignal();
  }
  EXPECT_TRUE(EndedByFatalSignal(child));
  EXPECT_EQ(LocalFlags(), cooked_.c_lflag);
}

// --- The progress row while the source waits -------------------------------------

// As main does, but with a device folder of the test's own and the given
// terminal as standard input and output: the answers are typed there.
[[noreturn]] void RunJobOnConsole(int console_fd, const TempFolder& folder) {
  if (chdir(folder.path().c_str()) != 0 || dup2(console_fd, STDIN_FILENO) < 0 || dup2(console_fd, STDOUT_FILENO) < 0) {
    _exit(126);
  }
  _exit(RunOnLinux(folder.Path("dev")));
}

// Kills the child it holds, unless the test has waited for it.
struct ChildKiller {
  pid_t child;
  ~ChildKiller() {
    if (child <= 0) return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
};

// A serial port as the source (a pseudo-terminal), whose sender stops after
// 1,234 lines: while the program waits for more, row 1 shows that count; a
// byte 26 then ends the data.
TEST(SerialSourceTest, ProgressRowIsCurrentWhileThePortWaits) {
  TempFolder folder;
  PseudoTerminal console;
  PseudoTerminal line;
  ASSERT_TRUE(folder.ok() && console.ok() && line.ok());
  std::filesystem::create_directory(folder.Path("dev"));
  std::filesystem::create_symlink(line.SlavePath(), folder.Path("dev/ttyS0"));
  console.MakeSlaveRaw();
  console.SetWindowSize(80, 25);
  const std::string port = "com1:9600,n,8,1.5,asc";  // with a point: no extension added
  console.Type("\"" + port + "\"\rout.lst\r");  // quoted, for its commas
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunJobOnConsole(console.slave(), folder);

  const std::vector<std::string> lines = NumberedLines(1234);
  std::string source;
  for (const std::string& text : lines) source += text + "\r";  // a serial line's lines end at CR alone
  ChildKiller killer{child};
  ASSERT_TRUE(WaitUntil([&] { return folder.Exists("out.lst"); })) << console.Received();  // the port is open
  line.Type(source);
  const std::string row = "\x1b[Hprinting line # 1234 \r\n";
  EXPECT_TRUE(console.ReceivedThrough(row).ends_with(row));
  line.Type("\x1a");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  killer.child = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(folder.Read("out.lst"), ShortLinesListing(lines, port));
}

// --- Standard output redirected ---------------------------------------------

TEST(RedirectedScreenTest, BytesGoOutWithLineEndsAsCrLf) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  {
    RedirectedScreen screen(pipe_fds[1]);
    EXPECT_FALSE(screen.IsTerminal());
    EXPECT_EQ(screen.Width(), 80);
    screen.Write("z", 1);
    screen.ShowProgressLine("st\r\n", 4);
    EXPECT_EQ(screen.Column(), 0);
    screen.Write("ab\rc\nd\xb0\t", 8);
    EXPECT_EQ(screen.Column(), 8);
    screen.Write(std::string(72, 'x').data(), 72);
    EXPECT_EQ(screen.Column(), 80);
    screen.Write("y", 1);
    EXPECT_EQ(screen.Column(), 1);
    screen.ShowProgressLine("\r\n", 2);
    screen.RawWrite(nullptr, 0);
    screen.DirectWrite("\r\n", 2);
    screen.RawWrite("\a", 1);
  }
  close(pipe_fds[1]);
  std::string received;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  close(pipe_fds[0]);
  EXPECT_EQ(received, "zst\r\nab\r\nc\r\nd\xb0\t" + std::string(72, 'x') + "y\r\n\r\n\a");
}

// A console whose standard output is a non-blocking pipe that nobody reads:
// writing it out waits for room, and the break key ends the wait, which
// gives the screen up for the rest of the run.
TEST(RedirectedScreenTest, BreakEndsTheWaitForRoom) {
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC), 0);
  const int capacity = fcntl(pipe_fds[1], F_GETPIPE_SZ);
  InstallBreakHandler();
  std::thread ctrl_c([reader = pipe_fds[0], capacity, waiting = pthread_self()] {
    int held = 0;
    while (ioctl(reader, FIONREAD, &held) == 0 && held < capacity) poll(nullptr, 0, 5);
    pthread_kill(waiting, SIGINT);
  });
  {
    RedirectedScreen screen(pipe_fds[1]);
    const std::string lots(4 * static_cast<std::size_t>(capacity), 'x');
    screen.Write(lots.data(), lots.size());
    screen.Flush();
  }
  ctrl_c.join();
  EXPECT_TRUE(TakeBreak());
  close(pipe_fds[0]);
  close(pipe_fds[1]);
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

std::string ProgressLine(int line) { return "printing line # " + std::to_string(line) + " \r\n"; }

// Far more than one buffer's worth, with other output among the lines.
TEST(RedirectedScreenTest, EveryStatusLineGoesOutInOrderWithTheRest) {
  OutputFile file;
  std::string expected;
  {
    RedirectedScreen screen(file.fd());
    for (int line = 1; line <= 20000; ++line) {
      const std::string text = ProgressLine(line);
      screen.ShowProgressLine(text.data(), text.size());
      expected += text;
      if (line % 7000 == 0) {
        screen.Write("message\r", 8);
        screen.RawWrite("\a", 1);
        expected += "message\r\n\a";
      }
    }
  }
  EXPECT_TRUE(file.Contents() == expected) << file.Contents().size() << " bytes, " << expected.size() << " expected";
}

// --- Fatal signals --------------------------------------------------------------

// Runs write_some in a child whose standard output is fd, with the
// program's console, then ends it by a fatal signal; true when that ended it.
bool EndedBySignalAfter(int fd, void (*write_some)(LinuxConsole&)) {
  pid_t child = fork();
  if (child == 0) {
    if (dup2(fd, STDOUT_FILENO) < 0) _exit(126);
    LinuxConsole console(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    write_some(console);
    RaiseFatalSignal();
  }
  return EndedByFatalSignal(child);
}

TEST(FatalSignalTest, GatheredStatusLinesAreWrittenOut) {
  OutputFile file;
  ASSERT_TRUE(EndedBySignalAfter(file.fd(), [](LinuxConsole& console) {
    for (int line = 1; line <= 100; ++line) {
      const std::string text = ProgressLine(line);
      console.Screen().ShowProgressLine(text.data(), text.size());
    }
  }));
  std::string expected;
  for (int line = 1; line <= 100; ++line) expected += ProgressLine(line);
  EXPECT_EQ(file.Contents(), expected);
}

TEST(FatalSignalTest, TerminalGetsThePendingStatusLineAndTheCursorBelow) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.MakeSlaveRaw();
  ASSERT_TRUE(EndedBySignalAfter(pty.slave(), [](LinuxConsole& console) {
    console.Screen().Write("a\rb\r", 4);
    console.Screen().ShowProgressLine("one\r\n", 5);
    console.Screen().ShowProgressLine("two\r\n", 5);
  }));
  const std::string received = pty.ReceivedThrough(CursorBelow(2));
  EXPECT_TRUE(received.starts_with(ScrollAway(25) + "a\r\nb\r\n")) << received;
  EXPECT_TRUE(received.ends_with("\x1b[Htwo\r\n" + CursorBelow(2))) << received;
}

}  // namespace
}  // namespace tav::test
