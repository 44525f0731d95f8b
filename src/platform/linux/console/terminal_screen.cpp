// The console screen on a terminal.
#include "platform/linux/console/terminal_screen.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/key_decoder.h"
#include "platform/linux/process/host_signals.h"
#include "text/code_page_437.h"
#include "text/control_codes.h"

namespace tav {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kDefaultRows = 25;

constexpr std::string_view kCursorHome = "\x1b[H";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kClearRow = "\x1b[2K";

// The window's size, or the PC console's 80 by 25 where it has none.
winsize WindowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = {};
  if (size.ws_col == 0) size.ws_col = kDefaultWidth;
  if (size.ws_row == 0) size.ws_row = kDefaultRows;
  return size;
}

ScreenCursor CursorForWindow(int fd) {
  const winsize size = WindowSize(fd);
  return ScreenCursor(size.ws_col, size.ws_row);
}

// The terminal's bytes for a code that acts; a direct line feed goes down
// in the same column (ESC D), a direct carriage return stays on the row.
std::string_view ActingSequence(unsigned char code, bool direct) {
  switch (code) {
    case kBell: return "\a";
    case kLineFeed: return direct ? "\x1b" "D" : "\r\n";
    case kCarriageReturn: return direct ? "\r" : "\r\n";
    case kHomeCode: return kCursorHome;
    case kFormFeed: return "\x1b[H\x1b[2J";
    case kCursorRight: return "\x1b[C";
    case kCursorLeft: return "\x1b[D";
    case kCursorUp: return "\x1b[A";
    case kCursorDown: return "\x1b[B";
    default: return {};
  }
}

// A clock of a few milliseconds' resolution, the cheapest there is.
std::chrono::nanoseconds CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Typed bytes, one after the other, for the decoder of a UTF-8 character.
class TypedBytes final : public KeySequenceBytes {
 public:
  TypedBytes(const char* data, std::size_t size) : data_(data), size_(size) {}
  std::optional<unsigned char> NextInSequence() override {
    if (next_ == size_) return std::nullopt;
    return static_cast<unsigned char>(data_[next_++]);
  }
  void PutBack() override { --next_; }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

}  // namespace

// Marks one of the screen's calls as under way, so that what wants the
// screen to show itself meanwhile (the wait that the screen's own writing
// may come to, a stop) leaves it alone; a stop that came meanwhile is
// carried out once the outermost call is done.
class TerminalScreen::InUse {
 public:
  explicit InUse(TerminalScreen& screen) : screen_(screen) {
    screen_.in_use_ = screen_.in_use_ + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~InUse() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    screen_.in_use_ = screen_.in_use_ - 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (screen_.in_use_ == 0 && screen_.stop_due_ != 0) {
      screen_.stop_due_ = 0;
      StopProgram();
    }
  }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;

 private:
  TerminalScreen& screen_;
};

TerminalScreen::TerminalScreen(int fd, std::chrono::milliseconds flush_interval)
    : fd_(fd),
      out_(fd),
      cursor_(CursorForWindow(fd)),
      cells_(cursor_.Width(), cursor_.Rows()),
      flush_interval_(flush_interval),
      last_flush_(CoarseNow()) {
  FitStatusRoom();
}

// Every way of output but the status line: what is pending goes out first,
// and the terminal is brought up to date when it is due.
template <typename Show>
void TerminalScreen::Output(Show show) {
  const InUse in_use(*this);
  CatchUp();
  BeginOutput();
  SettleStatusLine();
  show();
  FlushIfDue();
}

void TerminalScreen::Write(const char* data, std::size_t size) {
  Output([&] {
    ForEachRun(
        data, size, [this](const char* run, std::size_t length) { ShowRun(run, length); },
        [this](unsigned char code) { ShowCode(code, false); });
    cursor_.KeepColumn();
  });
}

// A line whose text fits on row 1 becomes the pending status line, once
// the window has been scrolled away and nothing has come from the signals.
// Replacing the pending image leaves a whole one for a signal handler at
// every step, so no call is marked as under way until the terminal is due.
void TerminalScreen::ShowProgressLine(const char* line, std::size_t size) {
  size -= kLineEnd.size();
  if (resize_due_ != 0 || redraw_due_ != 0 || !begun_ || size >= status_room_) {
    CatchUpAndShowProgressLine(line, size);
    return;
  }
  status_.Replace(std::string_view(line, size));
  cursor_.AfterStatusLine(size);
  if (--status_lines_before_clock_ == 0) {
    const InUse in_use(*this);
    FlushIfDue();
  }
}

// After what came from the signals, and the window scrolled away, a line
// that does not fit on row 1 is shown as a home and two writes.
void TerminalScreen::CatchUpAndShowProgressLine(const char* line, std::size_t size) {
  const InUse in_use(*this);
  CatchUpWithWindow();
  BeginOutput();
  if (size < status_room_) {
    status_.Replace(std::string_view(line, size));
    cursor_.AfterStatusLine(size);
    FlushIfDue();
    return;
  }
  SettleStatusLine();
  cursor_.Home();
  out_.Append(kCursorHome);
  Write(line, size);
  Write("\r", 1);
}

void TerminalScreen::DirectWrite(const char* data, std::size_t size) {
  Output([&] {
    for (std::size_t i = 0; i < size; ++i) ShowCode(static_cast<unsigned char>(data[i]), true);
  });
}

void TerminalScreen::RawWrite(const char* data, std::size_t size) {
  Output([&] {
    out_.Append(data, size);
    for (std::size_t i = 0; i < size; ++i) FollowRawByte(static_cast<unsigned char>(data[i]));
  });
}

// The terminal's echo shows a line end as CR LF, a tab up to the next stop,
// another control code as a caret and the letter (its settings' default),
// and a character of UTF-8 bytes in one column. What the terminal echoed
// before the window was scrolled away went with it.
void TerminalScreen::FollowEcho(const char* data, std::size_t size) {
  const InUse in_use(*this);
  if (!begun_) return;
  TypedBytes bytes(data, size);
  while (std::optional<unsigned char> next = bytes.NextInSequence()) {
    const unsigned char byte = *next;
    if (byte == kLineFeed) {
      FollowRawByte(byte);
    } else if (byte == kTab) {
      Keep(cursor_.Move(kTab, false), kTab);
    } else if (byte < 32 || byte == kDelete) {
      FollowShown('^');
      FollowShown(static_cast<unsigned char>(byte ^ 0x40));
    } else if (byte < 127) {
      FollowShown(byte);
    } else {
      const Key key = DecodeKey(byte, bytes);
      FollowShown(key.kind == KeyKind::Char ? key.ch : '?');
    }
  }
}

void TerminalScreen::Flush() {
  const InUse in_use(*this);
  CatchUpWithWindow();
  WriteOut();
}

void TerminalScreen::ShowHeldBack() {
  if (in_use_ == 0) Flush();
}

void TerminalScreen::Finish() {
  const InUse in_use(*this);
  SettleStatusLine();
  if (begun_ && !finished_) {
    finished_ = true;
    MoveBelowAll();
  }
  out_.WriteOut();
}

bool TerminalScreen::PrepareForStop() {
  if (in_use_ != 0) {
    stop_due_ = 1;
    return false;
  }
  const InUse in_use(*this);
  SettleStatusLine();
  if (begun_) MoveBelowAll();
  out_.WriteOut();
  return true;
}

// The program going on after a stop, a new size of the window: the cells
// are laid out at the size the window has, and drawn again.
void TerminalScreen::CatchUpWithSignals(bool follow_size) {
  const bool continued = redraw_due_ != 0;
  redraw_due_ = 0;
  if (follow_size) resize_due_ = 0;
  SettleStatusLine();
  const bool resized = follow_size && FollowWindowSize();
  if (continued) {
    Redraw();
  } else if (resized) {
    DrawAgainInPlace();
  }
}

// False when the window has kept its size.
bool TerminalScreen::FollowWindowSize() {
  const winsize size = WindowSize(fd_);
  if (size.ws_col == cursor_.Width() && size.ws_row == cursor_.Rows()) return false;
  const ScreenCells::CursorPlace laid =
      cells_.Reflow(size.ws_col, size.ws_row, {cursor_.Row(), cursor_.Column(), cursor_.LowestWritten()});
  cursor_.Relocate(size.ws_col, size.ws_row, laid.row, laid.column, laid.lowest_written);
  FitStatusRoom();
  return true;
}

void TerminalScreen::WriteOut() {
  SettleStatusLine();
  out_.WriteOut();
  last_flush_ = CoarseNow();
}

// Plain printables show as themselves.
void TerminalScreen::ShowRun(const char* data, std::size_t size) {
  out_.Append(data, size);
  while (size > 0) {
    const ScreenCursor::Placed placed = cursor_.PlaceRun(size);
    FollowScrollAndWrap(placed);
    cells_.Put(placed.row, placed.column, data, placed.count);
    data += placed.count;
    size -= placed.count;
  }
}

// The terminal's bytes for one code, from the cursor as it is before the
// code acts: blanks for a tab, a sequence for a code that acts, else the
// code's glyph.
void TerminalScreen::ShowCode(unsigned char code, bool direct) {
  const ScreenCursor::Placed placed = cursor_.Move(code, direct);
  Keep(placed, code);
  if (code == kTab) {
    for (std::size_t blank = 0; blank < placed.count; ++blank) out_.Append(' ');
  } else if (placed.count == 0) {
    out_.Append(ActingSequence(code, direct));
  } else {
    out_.Append(Cp437Glyph(code));
  }
}

// How the terminal's cursor follows the raw bytes; its output settings turn
// LF into CR LF.
void TerminalScreen::FollowRawByte(unsigned char byte) {
  if (byte == kCarriageReturn || byte == kLineFeed) Keep(cursor_.Move(kCarriageReturn, true), byte);
  if (byte == kLineFeed) Keep(cursor_.Move(kLineFeed, true), byte);
  if (IsPlainPrintable(byte)) Keep(cursor_.PlaceRun(1), byte);
}

// One glyph shown at the cursor, whatever its code.
void TerminalScreen::FollowShown(unsigned char code) {
  const ScreenCursor::Placed placed = cursor_.PlaceRun(1);
  FollowScrollAndWrap(placed);
  const char shown = static_cast<char>(code);
  cells_.Put(placed.row, placed.column, &shown, 1);
}

// The cells after the cursor has moved for one code.
void TerminalScreen::Keep(const ScreenCursor::Placed& placed, unsigned char code) {
  FollowScrollAndWrap(placed);
  if (code == kFormFeed) cells_.Clear();
  if (placed.count == 0) return;
  if (code == kTab) {
    cells_.PutBlanks(placed.row, placed.column, placed.count);
  } else {
    const char shown = static_cast<char>(code);
    cells_.Put(placed.row, placed.column, &shown, 1);
  }
}

void TerminalScreen::FollowScrollAndWrap(const ScreenCursor::Placed& placed) {
  cells_.Scroll(placed.scrolled);
  if (placed.wrapped) cells_.MarkContinued(placed.row);
}

void TerminalScreen::BeginOutput() {
  if (!begun_) ScrollWindowAway();
}

// The cursor to the last row, a line feed for every row, and home.
void TerminalScreen::ScrollWindowAway() {
  begun_ = true;
  AppendCursorTo(cursor_.Rows(), 1);
  for (int row = 0; row < cursor_.Rows(); ++row) out_.Append('\n');
  out_.Append(kCursorHome);
}

// To column 1 of a fresh row below the lowest row written. A new size of
// the window not yet followed (in a signal handler, where the rows must not
// be laid out anew) leaves the rows anywhere: the cursor then goes below the
// window's last row, so that nothing the program wrote lies under it.
void TerminalScreen::MoveBelowAll() {
  if (resize_due_ != 0) {
    AppendCursorTo(WindowSize(fd_).ws_row, 1);
    out_.Append(kLineEnd);
    return;
  }
  AppendCursorTo(std::max(cursor_.LowestWritten(), 1), 1);
  if (cursor_.LowestWritten() > 0) out_.Append(kLineEnd);
}

// The window, with what the shell wrote in it, goes into the scrollback, and
// every row that shows something is drawn again.
void TerminalScreen::Redraw() {
  if (!begun_) return;
  ScrollWindowAway();
  DrawRows(false);
  PutTerminalCursor();
}

// Every row is drawn over, cleared first, whatever the terminal made of the
// rows when its size changed: it may have laid them out in its own way, or
// left them as they were, and output that went out at the old size may have
// landed anywhere. What the window showed before the program began stays in
// the scrollback.
void TerminalScreen::DrawAgainInPlace() {
  if (!begun_) return;
  DrawRows(true);
  PutTerminalCursor();
}

// A row that the next one continues is drawn whole, blanks and all, so that
// the next goes on from it as the terminal wraps: the terminal then knows
// the two as one line, and lays them out anew itself when its size changes
// while the shell has it.
void TerminalScreen::DrawRows(bool clear_each) {
  if (clear_each) {
    for (int row = 1; row <= cursor_.Rows(); ++row) {
      AppendCursorTo(row, 1);
      out_.Append(kClearRow);
    }
  }
  bool wraps_on = false;  // the row drawn last filled its row
  for (int row = 1; row <= cursor_.Rows(); ++row) {
    const bool continued_below = row < cursor_.Rows() && cells_.Continued(row + 1);
    const std::string_view codes = continued_below ? cells_.WholeRow(row) : cells_.Row(row);
    if (!codes.empty()) {
      if (!(wraps_on && cells_.Continued(row))) AppendCursorTo(row, 1);
      AppendGlyphs(codes);
    }
    wraps_on = continued_below;
  }
}

// The cursor goes back where it was, and when it was past the last column the
// last character is shown again, so that the terminal too waits to wrap.
void TerminalScreen::PutTerminalCursor() {
  const int column = cursor_.Column();
  if (column < cursor_.Width()) {
    AppendCursorTo(cursor_.Row(), column + 1);
    return;
  }
  AppendCursorTo(cursor_.Row(), column);
  const char last = cells_.Code(cursor_.Row(), column - 1);
  AppendGlyphs(std::string_view(&last, 1));
}

void TerminalScreen::AppendGlyphs(std::string_view codes) {
  ForEachRun(
      codes.data(), codes.size(), [this](const char* run, std::size_t length) { out_.Append(run, length); },
      [this](unsigned char code) { out_.Append(Cp437Glyph(code)); });
}

// ESC [ row ; column H, made without allocating.
void TerminalScreen::AppendCursorTo(int row, int column) {
  char sequence[32] = "\x1b[";
  char* end = std::to_chars(sequence + 2, sequence + 14, row).ptr;
  *end++ = ';';
  end = std::to_chars(end, end + 12, column).ptr;
  *end++ = 'H';
  out_.Append(sequence, static_cast<std::size_t>(end - sequence));
}

// An update stands in for the ones before it only when it stays on row 1,
// and row 2 lies below it in the window.
void TerminalScreen::FitStatusRoom() {
  const std::size_t fits = std::min(StatusImage::kCapacity, static_cast<std::size_t>(cursor_.Width()));
  status_room_ = cursor_.Rows() >= 2 ? fits + 1 : 0;
}

void TerminalScreen::SettleStatusLine() {
  status_.TakePending([this](std::string_view text) {
    out_.Append(kCursorHome);
    out_.Append(text);
    out_.Append(kLineEnd);
    cells_.Put(1, 0, text.data(), text.size());
  });
}

void TerminalScreen::FlushIfDue() {
  status_lines_before_clock_ = kStatusLinesPerClockReading;
  if (CoarseNow() - last_flush_ >= flush_interval_) WriteOut();
}

}  // namespace tav
