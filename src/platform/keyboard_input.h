// Keys and input bytes from the program's standard input.
//
// On a terminal, keys are read in raw mode (no echo, no line editing, no
// flow control, CR not turned into LF; Ctrl-C still raises SIGINT), which
// is entered at the first key and left when this object goes. The terminal's
// escape sequences are decoded into keys; UTF-8 characters become their
// code page 437 codes.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tav {

class KeyboardInput {
 public:
  // fd stays open and owned by the caller.
  explicit KeyboardInput(int fd);
  ~KeyboardInput();
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  bool IsTerminal() const { return terminal_; }
  // Waits for one key. Ctrl-C, also pressed before the wait, gives Break
  // and clears the break note.
  Key ReadKey();
  // One byte of the input as it comes; -1 at its end or on an error.
  int ReadByte();
  // Drops what has been typed and not yet read.
  void DiscardTypeAhead();

 private:
  enum class Wait { Ready, TimedOut, Break, Failed };

  void EnterRawMode();
  Wait WaitForInput(int timeout_ms);
  bool Refill();
  int NextKeyByte(int timeout_ms);
  void StepBack() { --next_; }
  Key DecodeKey(unsigned char byte);
  Key DecodeEscape();
  Key DecodeCsi();
  Key DecodeSs3();
  Key DecodeUtf8(unsigned char lead);

  int fd_;
  bool terminal_;
  bool raw_ = false;
  std::string pending_;  // read from fd_, not yet used from next_ on
  std::size_t next_ = 0;
};

}  // namespace tav
