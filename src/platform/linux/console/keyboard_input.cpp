// Keys and input bytes from the program's standard input.
#include "platform/linux/console/keyboard_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/host_signals.h"
#include "platform/linux/console/terminal_modes.h"

namespace tav {
namespace {

// How long the rest of an escape sequence may take; an ESC with nothing
// after it within this time is the Esc key.
constexpr std::chrono::milliseconds kSequenceWait{50};

// What NextKeyByte gives besides bytes.
constexpr int kTimedOut = -1;
constexpr int kBreakPressed = -2;
constexpr int kEndOfInput = -3;
constexpr int kReadFailed = -4;  // read_error_ tells what the read met

}  // namespace

KeyboardInput::KeyboardInput(int fd) : fd_(fd), terminal_(isatty(fd) == 1), open_(OpenFor(fd, false)) {}

KeyboardInput::~KeyboardInput() {
  if (IsRaw()) RestoreTerminalMode(fd_);
}

bool KeyboardInput::EchoesTyping() const {
  termios mode{};
  return terminal_ && !IsRaw() && tcgetattr(fd_, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
}

// The terminal's suspend key (Ctrl-Z) stops the program, as it does while
// the listing runs; once continued the wait goes on.
Key KeyboardInput::ReadKey() {
  EnterRawMode(RawMode::Answering);
  for (;;) {
    int byte = NextKeyByte(Deadline::Never());
    if (byte == kBreakPressed) {
      TakeBreak();
      return Key{KeyKind::Break, 0};
    }
    if (byte < 0) return Key{KeyKind::EndOfInput, 0};
    if (byte == suspend_key_) {
      StopProgram();
      continue;
    }
    return DecodeKey(static_cast<unsigned char>(byte), *this);
  }
}

int KeyboardInput::ReadByte() {
  if (!open_) return kInputClosed;
  int byte = NextKeyByte(Deadline::Never());
  if (byte == kBreakPressed) {
    TakeBreak();
    return kInputBreak;
  }
  return byte < 0 ? kInputAtEnd : byte;
}

// A read that fails is the failure it is, never the end of the input.
Condition KeyboardInput::ReadSome(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  int first = NextKeyByte(Deadline::Never(), std::max(size, kKeyReadSize));
  if (first == kBreakPressed) return Condition::Interrupted;
  if (first == kReadFailed) return ConditionForErrno(read_error_, HostStep::Read);
  if (first < 0) return Condition::Ok;
  buffer[got++] = static_cast<char>(first);
  std::size_t more = std::min(size - got, pending_.size() - next_);
  std::memcpy(buffer + got, pending_.data() + next_, more);
  next_ += more;
  got += more;
  return Condition::Ok;
}

void KeyboardInput::DiscardTypeAhead() {
  if (terminal_) tcflush(fd_, TCIFLUSH);
  pending_.clear();
  next_ = 0;
}

// Answering, Ctrl-C arrives among the other keys, in the order typed.
// Listing, it raises SIGINT again, and what was typed ahead stays.
void KeyboardInput::EnterRawMode(RawMode wanted) {
  if (!terminal_ || raw_ == wanted) return;
  if (!IsRaw() && !SaveTerminalMode(fd_)) return;
  termios mode{};
  if (tcgetattr(fd_, &mode) != 0) return;
  if (!IsRaw() && mode.c_cc[VSUSP] != _POSIX_VDISABLE) suspend_key_ = mode.c_cc[VSUSP];
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (wanted == RawMode::Answering) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    mode.c_lflag |= ISIG | NOFLSH;
  }
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (SetTerminalMode(fd_, mode) == 0) {
    raw_ = wanted;
  } else if (!IsRaw()) {
    RestoreTerminalMode(fd_);
  }
}

// Reads what is there, up to size bytes, into pending_: 0, kEndOfInput at
// the end of the input, or kReadFailed. A read that finds nothing after all
// leaves pending_ empty for another wait.
int KeyboardInput::Refill(std::size_t size) {
  pending_.resize(size);
  next_ = 0;
  const ssize_t n = read(fd_, pending_.data(), pending_.size());
  read_error_ = n < 0 ? errno : 0;
  pending_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n > 0 || read_error_ == EINTR || read_error_ == EAGAIN) return 0;
  return n == 0 ? kEndOfInput : kReadFailed;
}

// The next byte of a key, or kTimedOut, kBreakPressed, kEndOfInput or
// kReadFailed. The wait comes before every read, so that a break always ends
// it; after a stop and continue it goes on to the same deadline (and the
// screen is drawn again before it).
int KeyboardInput::NextKeyByte(const Deadline& deadline, std::size_t read_size) {
  while (next_ == pending_.size()) {
    switch (WaitUnlessBreak(fd_, POLLIN, deadline)) {
      case WaitResult::Ready: break;
      case WaitResult::TimedOut: return kTimedOut;
      case WaitResult::Break: return kBreakPressed;
      case WaitResult::Resumed: continue;
      case WaitResult::Failed:
        read_error_ = errno != 0 ? errno : EIO;
        return kReadFailed;
    }
    if (const int refilled = Refill(read_size); refilled != 0) return refilled;
  }
  return static_cast<unsigned char>(pending_[next_++]);
}

std::optional<unsigned char> KeyboardInput::NextInSequence() {
  int byte = NextKeyByte(Deadline(kSequenceWait));
  if (byte < 0) return std::nullopt;
  return static_cast<unsigned char>(byte);
}

}  // namespace tav
