// Keys and input bytes from the program's standard input.
#include "platform/linux/keyboard_input.h"

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/linux/break_signal.h"
#include "platform/linux/terminal_modes.h"

namespace tav {
namespace {

constexpr int kForever = -1;
// How long the rest of an escape sequence may take; an ESC with nothing
// after it within this time is the Esc key.
constexpr int kSequenceWaitMs = 50;
constexpr std::size_t kReadSize = 4096;

// What NextKeyByte gives besides bytes.
constexpr int kTimedOut = -1;
constexpr int kBreakPressed = -2;
constexpr int kEndOfInput = -3;

}  // namespace

KeyboardInput::KeyboardInput(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

KeyboardInput::~KeyboardInput() {
  if (raw_) RestoreTerminalMode(fd_);
}

Key KeyboardInput::ReadKey() {
  EnterRawMode(RawMode::Answering);
  int byte = NextKeyByte(kForever);
  if (byte == kBreakPressed) {
    TakeBreak();
    return Key{KeyKind::Break, 0};
  }
  if (byte < 0) return Key{KeyKind::EndOfInput, 0};
  return DecodeKey(static_cast<unsigned char>(byte), *this);
}

int KeyboardInput::ReadByte() {
  if (next_ == pending_.size() && !Refill()) return -1;
  return static_cast<unsigned char>(pending_[next_++]);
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
  if (!raw_ && !SaveTerminalMode(fd_)) return;
  termios mode{};
  if (tcgetattr(fd_, &mode) != 0) return;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (wanted == RawMode::Answering) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    mode.c_lflag |= ISIG | NOFLSH;
  }
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &mode) == 0) {
    raw_ = wanted;
  } else if (!raw_) {
    RestoreTerminalMode(fd_);
  }
}

void KeyboardInput::ListenForBreak() {
  if (raw_) EnterRawMode(RawMode::Listing);
}

// Waits until input is there. SIGINT is blocked but for the wait itself, so
// a Ctrl-C can never slip in between the check and the wait.
KeyboardInput::Wait KeyboardInput::WaitForInput(int timeout_ms) {
  sigset_t interrupt;
  sigset_t previous;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
  Wait result = Wait::Failed;
  for (;;) {
    if (BreakPending()) {
      result = Wait::Break;
      break;
    }
    pollfd readable{fd_, POLLIN, 0};
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int ready = ppoll(&readable, 1, timeout_ms == kForever ? nullptr : &timeout, &previous);
    if (ready < 0 && errno == EINTR) continue;
    result = ready > 0 ? Wait::Ready : ready == 0 ? Wait::TimedOut : Wait::Failed;
    break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

// Reads what is there into pending_; false at the end of the input.
bool KeyboardInput::Refill() {
  pending_.resize(kReadSize);
  next_ = 0;
  for (;;) {
    ssize_t n = read(fd_, pending_.data(), pending_.size());
    if (n > 0) {
      pending_.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd readable{fd_, POLLIN, 0};
      poll(&readable, 1, -1);
      continue;
    }
    pending_.clear();
    return false;
  }
}

// The next byte of a key, or kTimedOut, kBreakPressed or kEndOfInput.
int KeyboardInput::NextKeyByte(int timeout_ms) {
  if (next_ < pending_.size()) return static_cast<unsigned char>(pending_[next_++]);
  switch (WaitForInput(timeout_ms)) {
    case Wait::Ready: break;
    case Wait::TimedOut: return kTimedOut;
    case Wait::Break: return kBreakPressed;
    case Wait::Failed: return kEndOfInput;
  }
  if (!Refill()) return kEndOfInput;
  return static_cast<unsigned char>(pending_[next_++]);
}

std::optional<unsigned char> KeyboardInput::NextInSequence() {
  int byte = NextKeyByte(kSequenceWaitMs);
  if (byte < 0) return std::nullopt;
  return static_cast<unsigned char>(byte);
}

}  // namespace tav
