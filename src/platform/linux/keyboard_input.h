// Keys and input bytes from the program's standard input.
//
// On a terminal, keys are read in raw mode (no echo, no line editing, no
// flow control, CR not turned into LF), which is entered at the first key
// and left when this object goes. While keys are read, Ctrl-C is a key of
// its own, in order among the others; once the listing runs it raises
// SIGINT again. The bytes of each key are decoded by DecodeKey; the rest
// of an escape sequence may take 50 ms to come.
#pragma once

#include <optional>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keys.h"

namespace tav {

class KeyboardInput : private KeySequenceBytes {
 public:
  // fd stays open and owned by the caller.
  explicit KeyboardInput(int fd);
  ~KeyboardInput() override;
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
  // From now on Ctrl-C raises SIGINT, whose note BreakRequested reads.
  void ListenForBreak();

 private:
  enum class Wait { Ready, TimedOut, Break, Failed };
  enum RawMode { Cooked = 0, Answering, Listing };

  void EnterRawMode(RawMode wanted);
  Wait WaitForInput(int timeout_ms);
  bool Refill();
  int NextKeyByte(int timeout_ms);
  std::optional<unsigned char> NextInSequence() override;
  void PutBack() override { --next_; }

  int fd_;
  bool terminal_;
  RawMode raw_ = Cooked;
  std::string pending_;  // read from fd_, not yet used from next_ on
  std::size_t next_ = 0;
};

}  // namespace tav
