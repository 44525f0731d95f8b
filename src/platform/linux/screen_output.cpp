// The console screen on the program's standard output.
#include "platform/linux/screen_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/code_page_437.h"
#include "platform/control_codes.h"

namespace tav {
namespace {


constexpr int kDefaultWidth = 80;
constexpr int kTabStop = 8;
constexpr std::size_t kFlushSize = 64 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(50);

constexpr std::string_view kCursorHome = "\x1b[H";

int TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultWidth;
  return size.ws_col;
}

bool IsLineEnd(unsigned char byte) { return byte == kLineFeed || byte == kCarriageReturn; }

bool IsPlainPrintable(unsigned char byte) { return byte >= 32 && byte < 127; }

// A clock of a few milliseconds' resolution, cheap enough to read at every
// write of the progress display.
std::chrono::nanoseconds CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return;  // the screen is gone; there is no one to tell
    }
  }
}

}  // namespace

ScreenOutput::ScreenOutput(int fd)
    : fd_(fd),
      terminal_(isatty(fd) == 1),
      width_(terminal_ ? TerminalWidth(fd) : kDefaultWidth),
      last_flush_(CoarseNow()) {}

ScreenOutput::~ScreenOutput() { Flush(); }

void ScreenOutput::Write(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size;) {
    std::size_t run = 0;
    while (i + run < size && IsPlainPrintable(static_cast<unsigned char>(data[i + run]))) ++run;
    if (run > 0) {
      PutPlainRun(data + i, run);
      i += run;
      continue;
    }
    auto byte = static_cast<unsigned char>(data[i++]);
    Put(byte, false);
    TrackHomeSegment(byte);
  }
  kept_column_ = column_;
  FlushIfDue();
}

// Plain printable bytes show as themselves, here and on a terminal alike.
void ScreenOutput::PutPlainRun(const char* data, std::size_t size) {
  buffer_.append(data, size);
  int first = column_ >= width_ ? 1 : column_ + 1;
  column_ = static_cast<int>((static_cast<std::size_t>(first) - 1 + size - 1) % static_cast<std::size_t>(width_)) + 1;
  if (!open_segment_) {
    complete_segment_.reset();
  } else if (static_cast<std::size_t>(open_segment_->printables) + size <= static_cast<std::size_t>(width_)) {
    open_segment_->printables += static_cast<int>(size);
  } else {
    ForgetHomeSegments();
  }
}

void ScreenOutput::Home() {
  column_ = 0;
  kept_column_ = 0;
  if (!terminal_) return;
  if (open_segment_) ForgetHomeSegments();  // an unfinished update stands between
  open_segment_ = HomeSegment{buffer_.size(), 0};
  buffer_.append(kCursorHome);
  FlushIfDue();
}

void ScreenOutput::DirectWrite(const char* data, std::size_t size) {
  ForgetHomeSegments();
  if (terminal_) {
    for (std::size_t i = 0; i < size; ++i) Put(static_cast<unsigned char>(data[i]), true);
  } else {
    buffer_.append(data, size);
  }
  FlushIfDue();
}

void ScreenOutput::RawWrite(const char* data, std::size_t size) {
  ForgetHomeSegments();
  buffer_.append(data, size);
  FlushIfDue();
}

void ScreenOutput::Flush() {
  ForgetHomeSegments();
  last_flush_ = CoarseNow();
  if (buffer_.empty()) return;
  WriteFully(fd_, buffer_);
  buffer_.clear();
}

void ScreenOutput::Put(unsigned char byte, bool direct) {
  if (terminal_) {
    Render(byte, direct);
  } else if (IsLineEnd(byte)) {
    buffer_.append("\r\n");
  } else {
    buffer_.push_back(static_cast<char>(byte));
  }
  MoveCursor(byte, direct);
}

// The terminal's bytes for one console byte, from the cursor as it is
// before the byte acts.
void ScreenOutput::Render(unsigned char byte, bool direct) {
  switch (byte) {
    case kBell: buffer_.push_back('\a'); return;
    case kTab: buffer_.append(static_cast<std::size_t>(TabSpaces()), ' '); return;
    case kLineFeed: buffer_.append(direct ? "\x1b" "D" : "\r\n"); return;  // ESC D: down, same column
    case kCarriageReturn: buffer_.append(direct ? "\r" : "\r\n"); return;
    case kHomeCode: buffer_.append(kCursorHome); return;
    case kFormFeed: buffer_.append("\x1b[H\x1b[2J"); return;
    case kCursorRight: buffer_.append("\x1b[C"); return;
    case kCursorLeft: buffer_.append("\x1b[D"); return;
    case kCursorUp: buffer_.append("\x1b[A"); return;
    case kCursorDown: buffer_.append("\x1b[B"); return;
    default: buffer_.append(Cp437Glyph(byte)); return;
  }
}

void ScreenOutput::MoveCursor(unsigned char byte, bool direct) {
  switch (byte) {
    case kBell: return;
    case kTab:
      for (int spaces = TabSpaces(); spaces > 0; --spaces) AdvancePrintable();
      return;
    case kLineFeed: column_ = direct ? Physical() : 0; return;
    case kCarriageReturn:
    case kHomeCode:
    case kFormFeed: column_ = 0; return;
    case kCursorRight: column_ = std::min(Physical() + 1, width_ - 1); return;
    case kCursorLeft: column_ = std::max(Physical() - 1, 0); return;
    case kCursorUp:
    case kCursorDown: column_ = Physical(); return;
    default: AdvancePrintable(); return;
  }
}

// A printable past the last column first goes to column 1 of the next row.
void ScreenOutput::AdvancePrintable() { column_ = column_ >= width_ ? 1 : column_ + 1; }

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

void ScreenOutput::TrackHomeSegment(unsigned char byte) {
  if (!open_segment_) {
    complete_segment_.reset();
  } else if (IsPlainPrintable(byte) && open_segment_->printables < width_) {
    ++open_segment_->printables;
  } else if (IsLineEnd(byte)) {
    CompleteHomeSegment();
  } else {
    ForgetHomeSegments();
  }
}

// A segment that covers at least as many cells as the one just before it
// makes that one invisible: both start at row 1, column 1 and end at the
// start of row 2.
void ScreenOutput::CompleteHomeSegment() {
  if (complete_segment_ && open_segment_->printables >= complete_segment_->printables) {
    buffer_.erase(complete_segment_->start, open_segment_->start - complete_segment_->start);
    open_segment_->start = complete_segment_->start;
  }
  complete_segment_ = open_segment_;
  open_segment_.reset();
}

void ScreenOutput::ForgetHomeSegments() {
  open_segment_.reset();
  complete_segment_.reset();
}

// A terminal is brought up to date at least every 50 ms; redirected output
// goes out in large pieces, and before every read and at the end.
void ScreenOutput::FlushIfDue() {
  if (buffer_.size() >= kFlushSize || (terminal_ && CoarseNow() - last_flush_ >= kFlushInterval)) Flush();
}

}  // namespace tav
