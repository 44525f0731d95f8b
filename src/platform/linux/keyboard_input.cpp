// Keys and input bytes from the program's standard input.
#include "platform/linux/keyboard_input.h"

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "platform/linux/break_signal.h"
#include "platform/code_page_437.h"
#include "platform/linux/terminal_modes.h"
#include "platform/control_codes.h"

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


Key KeyOf(KeyKind kind) { return Key{kind, 0}; }

// The key of "ESC [ number ~".
Key TildeKey(const std::string& parameters) {
  int number = 0;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  switch (number) {
    case 1:
    case 7: return KeyOf(KeyKind::Home);
    case 4:
    case 8: return KeyOf(KeyKind::End);
    case 2: return KeyOf(KeyKind::Insert);
    case 3: return KeyOf(KeyKind::Delete);
    default: return KeyOf(KeyKind::Other);
  }
}

// The key of a sequence's final letter, after CSI or SS3.
Key LetterKey(int final_byte) {
  switch (final_byte) {
    case 'C': return KeyOf(KeyKind::Right);
    case 'D': return KeyOf(KeyKind::Left);
    case 'H': return KeyOf(KeyKind::Home);
    case 'F': return KeyOf(KeyKind::End);
    default: return KeyOf(KeyKind::Other);  // Up, Down, function keys
  }
}

bool IsContinuation(int byte) { return byte >= 0x80 && byte <= 0xBF; }

// How many continuation bytes follow a UTF-8 lead byte, or nullopt.
std::optional<int> ContinuationCount(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return std::nullopt;
}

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
    return KeyOf(KeyKind::Break);
  }
  if (byte < 0) return KeyOf(KeyKind::EndOfInput);
  return DecodeKey(static_cast<unsigned char>(byte));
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

Key KeyboardInput::DecodeKey(unsigned char byte) {
  switch (byte) {
    case kEscape: return DecodeEscape();
    case kDelete:
    case kBackspace: return KeyOf(KeyKind::Backspace);
    case kTab: return KeyOf(KeyKind::Tab);
    case kCarriageReturn:
    case kLineFeed: return KeyOf(KeyKind::Enter);
    case kCtrlC: return KeyOf(KeyKind::Break);
    default: break;
  }
  if (byte < 32) return KeyOf(KeyKind::Other);
  if (byte < 127) return Key{KeyKind::Char, byte};
  return DecodeUtf8(byte);
}

// After ESC: a CSI or SS3 sequence, or the Esc key alone. A byte that
// follows at once but starts no sequence is left for the next key.
Key KeyboardInput::DecodeEscape() {
  int next = NextKeyByte(kSequenceWaitMs);
  if (next == '[') return DecodeCsi();
  if (next == 'O') return DecodeSs3();
  if (next >= 0) StepBack();
  return KeyOf(KeyKind::Escape);
}

// ESC [, parameter bytes, then a final byte. The Linux console's function
// keys are ESC [ [ and one letter.
Key KeyboardInput::DecodeCsi() {
  std::string parameters;
  for (;;) {
    int byte = NextKeyByte(kSequenceWaitMs);
    if (byte < 0) return KeyOf(KeyKind::Other);
    if (byte == '[' && parameters.empty()) {
      NextKeyByte(kSequenceWaitMs);
      return KeyOf(KeyKind::Other);
    }
    if (byte >= 0x40 && byte <= 0x7E) return byte == '~' ? TildeKey(parameters) : LetterKey(byte);
    if (byte < 0x20 || byte > 0x3F) {  // not part of a sequence: leave it
      StepBack();
      return KeyOf(KeyKind::Other);
    }
    parameters.push_back(static_cast<char>(byte));
  }
}

Key KeyboardInput::DecodeSs3() {
  int byte = NextKeyByte(kSequenceWaitMs);
  return byte < 0 ? KeyOf(KeyKind::Other) : LetterKey(byte);
}

Key KeyboardInput::DecodeUtf8(unsigned char lead) {
  std::optional<int> count = ContinuationCount(lead);
  if (!count) return KeyOf(KeyKind::Other);
  char32_t character = lead & (0x3F >> *count);
  for (int i = 0; i < *count; ++i) {
    int byte = NextKeyByte(kSequenceWaitMs);
    if (!IsContinuation(byte)) {
      if (byte >= 0) StepBack();
      return KeyOf(KeyKind::Other);
    }
    character = (character << 6) | static_cast<char32_t>(byte & 0x3F);
  }
  std::optional<unsigned char> code = Cp437Code(character);
  return code ? Key{KeyKind::Char, *code} : KeyOf(KeyKind::Other);
}

}  // namespace tav
