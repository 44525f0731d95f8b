// The console screen on the program's standard output.
#include "platform/linux/screen_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/byte_scan.h"
#include "platform/code_page_437.h"
#include "platform/control_codes.h"

namespace tav {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kDefaultRows = 25;
constexpr int kTabStop = 8;
constexpr auto kFlushInterval = std::chrono::milliseconds(50);

constexpr std::string_view kCursorHome = "\x1b[H";

// The window's size, or the PC console's 80 by 25 where it has none.
winsize WindowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = {};
  if (size.ws_col == 0) size.ws_col = kDefaultWidth;
  if (size.ws_row == 0) size.ws_row = kDefaultRows;
  return size;
}

bool IsLineEnd(unsigned char byte) { return byte == kLineFeed || byte == kCarriageReturn; }

bool IsPlainPrintable(unsigned char byte) { return byte >= 32 && byte < 127; }

bool IsPlainText(std::string_view text) {
  return FindFirst(text, 0, [](ByteChunk bytes) { return (bytes < 32) | (bytes > 126); }) == text.size();
}

// A clock of a few milliseconds' resolution, cheap enough to read at every
// update of the status line.
std::chrono::nanoseconds CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

ScreenOutput::ScreenOutput(int fd)
    : out_(fd), terminal_(isatty(fd) == 1), begun_(!terminal_), last_flush_(CoarseNow()) {
  const winsize size = terminal_ ? WindowSize(fd) : winsize{kDefaultRows, kDefaultWidth, 0, 0};
  width_ = size.ws_col;
  rows_ = size.ws_row;
}

void ScreenOutput::Write(const char* data, std::size_t size) {
  BeginOutput();
  SettleStatusLine();
  for (std::size_t i = 0; i < size;) {
    std::size_t run = 0;
    while (i + run < size && IsPlainPrintable(static_cast<unsigned char>(data[i + run]))) ++run;
    if (run > 0) {
      PutPlainRun(data + i, run);
      i += run;
      continue;
    }
    Put(static_cast<unsigned char>(data[i++]), false);
  }
  kept_column_ = column_;
  FlushIfDue();
}

// Redirected, the text and CR LF go out at once. On a terminal a plain text
// that fits on row 1 becomes the pending status line; any other text is
// shown the long way, as a home and two writes.
void ScreenOutput::ShowStatusLine(const char* data, std::size_t size) {
  if (data == nullptr) data = "";  // an empty text may come without bytes
  BeginOutput();
  if (!IsPlainText(std::string_view(data, size)) || (terminal_ && !FitsStatusImage(size))) {
    Home();
    Write(data, size);
    Write("\r", 1);
    return;
  }
  column_ = 0;
  kept_column_ = 0;
  if (!terminal_) {
    out_.Append(data, size);
    out_.Append("\r\n", 2);
    return;
  }
  ReplaceStatusImage(data, size);
  row_ = 1;
  if (size > 0) MarkRowWritten();
  AdvanceRows(1);
  FlushIfDue();
}

void ScreenOutput::DirectWrite(const char* data, std::size_t size) {
  BeginOutput();
  SettleStatusLine();
  if (terminal_) {
    for (std::size_t i = 0; i < size; ++i) Put(static_cast<unsigned char>(data[i]), true);
  } else {
    out_.Append(data, size);
  }
  FlushIfDue();
}

void ScreenOutput::RawWrite(const char* data, std::size_t size) {
  BeginOutput();
  SettleStatusLine();
  out_.Append(data, size);
  if (terminal_) {
    for (std::size_t i = 0; i < size; ++i) FollowRawByte(static_cast<unsigned char>(data[i]));
  }
  FlushIfDue();
}

void ScreenOutput::Flush() {
  SettleStatusLine();
  out_.WriteOut();
  last_flush_ = CoarseNow();
}

void ScreenOutput::Finish() {
  SettleStatusLine();
  if (begun_ && terminal_ && !finished_) {
    finished_ = true;
    AppendCursorToRow(std::max(lowest_written_, 1));
    if (lowest_written_ > 0) out_.Append("\r\n", 2);
  }
  out_.WriteOut();
}

void ScreenOutput::BeginAgain() {
  if (!terminal_) return;
  SettleStatusLine();
  begun_ = false;
  column_ = 0;
  row_ = 1;
  lowest_written_ = 0;
}

// Plain printable bytes show as themselves, here and on a terminal alike.
void ScreenOutput::PutPlainRun(const char* data, std::size_t size) {
  out_.Append(data, size);
  const auto width = static_cast<std::size_t>(width_);
  const std::size_t room = column_ >= width_ ? 0 : width - static_cast<std::size_t>(column_);
  if (size <= room) {
    column_ += static_cast<int>(size);
  } else {
    AdvanceRows((size - room + width - 1) / width);
    column_ = static_cast<int>((size - room - 1) % width) + 1;
  }
  MarkRowWritten();
}

void ScreenOutput::Put(unsigned char byte, bool direct) {
  if (terminal_) {
    Render(byte, direct);
  } else if (IsLineEnd(byte)) {
    out_.Append("\r\n", 2);
  } else {
    out_.Append(static_cast<char>(byte));
  }
  MoveCursor(byte, direct);
}

// The terminal's bytes for one console byte, from the cursor as it is
// before the byte acts.
void ScreenOutput::Render(unsigned char byte, bool direct) {
  switch (byte) {
    case kBell: out_.Append('\a'); return;
    case kTab:
      for (int spaces = TabSpaces(); spaces > 0; --spaces) out_.Append(' ');
      return;
    case kLineFeed: out_.Append(direct ? "\x1b" "D" : "\r\n"); return;  // ESC D: down, same column
    case kCarriageReturn: out_.Append(direct ? "\r" : "\r\n"); return;
    case kHomeCode: out_.Append(kCursorHome); return;
    case kFormFeed: out_.Append("\x1b[H\x1b[2J"); return;
    case kCursorRight: out_.Append("\x1b[C"); return;
    case kCursorLeft: out_.Append("\x1b[D"); return;
    case kCursorUp: out_.Append("\x1b[A"); return;
    case kCursorDown: out_.Append("\x1b[B"); return;
    default: out_.Append(Cp437Glyph(byte)); return;
  }
}

void ScreenOutput::MoveCursor(unsigned char byte, bool direct) {
  switch (byte) {
    case kBell: return;
    case kTab:
      for (int spaces = TabSpaces(); spaces > 0; --spaces) AdvancePrintable();
      return;
    case kLineFeed:
      column_ = direct ? Physical() : 0;
      AdvanceRows(1);
      return;
    case kCarriageReturn:
      column_ = 0;
      if (!direct) AdvanceRows(1);
      return;
    case kHomeCode:
      column_ = 0;
      row_ = 1;
      return;
    case kFormFeed:
      column_ = 0;
      row_ = 1;
      lowest_written_ = 0;
      return;
    case kCursorRight: column_ = std::min(Physical() + 1, width_ - 1); return;
    case kCursorLeft: column_ = std::max(Physical() - 1, 0); return;
    case kCursorUp:
      column_ = Physical();
      row_ = std::max(row_ - 1, 1);
      return;
    case kCursorDown:  // ESC [ B stops at the last row, scrolling nothing
      column_ = Physical();
      row_ = std::min(row_ + 1, rows_);
      return;
    default: AdvancePrintable(); return;
  }
}

// How the terminal's cursor follows the raw bytes; its output settings turn
// LF into CR LF.
void ScreenOutput::FollowRawByte(unsigned char byte) {
  if (byte == kCarriageReturn) {
    column_ = 0;
  } else if (byte == kLineFeed) {
    column_ = 0;
    AdvanceRows(1);
  } else if (IsPlainPrintable(byte)) {
    AdvancePrintable();
  }
}

// A printable past the last column first goes to column 1 of the next row.
void ScreenOutput::AdvancePrintable() {
  if (column_ >= width_) {
    AdvanceRows(1);
    column_ = 1;
  } else {
    ++column_;
  }
  MarkRowWritten();
}

// Down some rows; past the last row the window scrolls up, and so does the
// lowest row written.
void ScreenOutput::AdvanceRows(std::size_t rows) {
  const auto below = static_cast<std::size_t>(rows_ - row_);
  if (rows <= below) {
    row_ += static_cast<int>(rows);
    return;
  }
  const std::size_t scrolled = rows - below;
  row_ = rows_;
  lowest_written_ = scrolled >= static_cast<std::size_t>(lowest_written_) ? 0 : lowest_written_ - static_cast<int>(scrolled);
}

void ScreenOutput::MarkRowWritten() { lowest_written_ = std::max(lowest_written_, row_); }

// The column the cursor stands in, also while a wrap is pending.
int ScreenOutput::Physical() const { return std::min(column_, width_ - 1); }

// How many blanks take the cursor to the next multiple of 8, or to the end
// of the row.
int ScreenOutput::TabSpaces() const {
  int column = column_;
  int spaces = 0;
  do {
    column = column >= width_ ? 1 : column + 1;
    ++spaces;
  } while (column % kTabStop != 0 && column < width_);
  return spaces;
}

void ScreenOutput::Home() {
  SettleStatusLine();
  column_ = 0;
  kept_column_ = 0;
  row_ = 1;
  if (terminal_) out_.Append(kCursorHome);
}

void ScreenOutput::BeginOutput() {
  if (!begun_) ScrollWindowAway();
}

// The cursor to the last row, a line feed for every row, and home.
void ScreenOutput::ScrollWindowAway() {
  begun_ = true;
  AppendCursorToRow(rows_);
  for (int row = 0; row < rows_; ++row) out_.Append('\n');
  out_.Append(kCursorHome);
}

// ESC [ row ; 1 H, made without allocating.
void ScreenOutput::AppendCursorToRow(int row) {
  char sequence[24] = "\x1b[";
  char* end = std::to_chars(sequence + 2, sequence + sizeof sequence - 3, row).ptr;
  std::memcpy(end, ";1H", 3);
  out_.Append(sequence, static_cast<std::size_t>(end + 3 - sequence));
}

// An update stands in for the ones before it only when it stays on row 1,
// and row 2 lies below it in the window.
bool ScreenOutput::FitsStatusImage(std::size_t size) const {
  return size <= kStatusCapacity && size <= static_cast<std::size_t>(width_) && rows_ >= 2;
}

// The new text over the pending image: where the text is shorter, the rest
// of the row still shows what the earlier updates wrote.
void ScreenOutput::ReplaceStatusImage(const char* data, std::size_t size) {
  const int pending = pending_status_.load(std::memory_order_relaxed);
  const int next = pending == 0 ? 1 : 0;
  StatusImage& image = status_images_[static_cast<std::size_t>(next)];
  std::memcpy(image.text.data(), data, size);
  image.length = size;
  if (pending >= 0) {
    const StatusImage& earlier = status_images_[static_cast<std::size_t>(pending)];
    if (earlier.length > size) {
      std::memcpy(image.text.data() + size, earlier.text.data() + size, earlier.length - size);
      image.length = earlier.length;
    }
  }
  pending_status_.store(next, std::memory_order_release);
}

void ScreenOutput::SettleStatusLine() {
  const int pending = pending_status_.load(std::memory_order_acquire);
  if (pending < 0) return;
  const StatusImage& image = status_images_[static_cast<std::size_t>(pending)];
  out_.Append(kCursorHome);
  out_.Append(image.text.data(), image.length);
  out_.Append("\r\n", 2);
  pending_status_.store(-1, std::memory_order_relaxed);
}

// A terminal is brought up to date at least every 50 ms; redirected output
// goes out when the buffer is full, before every read and at the end.
void ScreenOutput::FlushIfDue() {
  if (terminal_ && CoarseNow() - last_flush_ >= kFlushInterval) Flush();
}

}  // namespace tav
