// The progress line of a command-line run on a terminal.
#include "platform/linux/console/status_line.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

namespace tav {
namespace {

constexpr std::string_view kToRowStart = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";
// How many updates pass between two looks at the clock.
constexpr unsigned kUpdatesPerLook = 256;
constexpr int kDefaultWidth = 80;

int WindowWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultWidth;
  return size.ws_col;
}

// A byte that continues a character of UTF-8 takes no column of its own.
bool ContinuesCharacter(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool ActsOnTerminal(unsigned char byte) { return byte < 32 || byte == 127; }

}  // namespace

StatusLine::StatusLine(int fd) : out_(fd), fd_(fd) {}

void StatusLine::Update(const char* text, std::size_t size) {
  size_ = std::min(size, kCapacity);
  std::copy(text, text + size_, text_.begin());
  pending_ = true;
  if (++updates_ % kUpdatesPerLook != 1) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kDrawInterval) return;
  last_draw_ = now;
  Draw();
}

void StatusLine::DrawPending() {
  if (pending_) Draw();
}

// The text within the width less one column, so that the cursor never
// stands past the last one.
void StatusLine::Draw() {
  pending_ = false;
  if (width_due_ != 0) {
    width_due_ = 0;
    width_ = WindowWidth(fd_);
  }
  out_.Append(kToRowStart);
  int columns = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    const auto byte = static_cast<unsigned char>(text_[i]);
    if (!ContinuesCharacter(byte) && ++columns >= width_) break;
    out_.Append(ActsOnTerminal(byte) ? '?' : text_[i]);
  }
  out_.Append(kEraseToEnd);
  out_.WriteOut();
  shown_ = true;
}

void StatusLine::Erase() {
  if (!shown_) return;
  shown_ = false;
  out_.Append(kToRowStart);
  out_.Append(kEraseToEnd);
  out_.WriteOut();
}

}  // namespace tav
