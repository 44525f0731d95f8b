// Keys and input bytes from the program's standard input.
//
// On a terminal, keys are read in raw mode (no echo, no line editing, no
// flow control, CR not turned into LF), which is entered at the first key
// and left when this object goes. While keys are read, Ctrl-C is a key of
// its own, in order among the others, and the suspend key (Ctrl-Z) stops
// the program; once the listing runs both raise their signals again. The
// bytes of each key are decoded by DecodeKey; the rest of an escape
// sequence may take 50 ms to come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/condition.h"
#include "platform/console_io.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/linux/process/deadline.h"

namespace tav {

class KeyboardInput : private KeySequenceBytes {
 public:
  // fd stays open and owned by the caller.
  explicit KeyboardInput(int fd);
  ~KeyboardInput() override;
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  int fd() const { return fd_; }
  bool IsTerminal() const { return terminal_; }
  // Whether the input is open for reading: the program may have been
  // started without it.
  bool IsOpen() const { return open_; }
  // Whether the terminal shows what is typed itself, as it does in its own
  // cooked mode with echo on, which the program leaves it in unless keys
  // are read.
  bool EchoesTyping() const;
  // Waits for one key. Ctrl-C, also pressed before the wait, gives Break
  // and clears the break note; the suspend key stops the program, and the
  // wait goes on once it is continued.
  Key ReadKey();
  // One byte of the input as it comes; kInputAtEnd at its end or on an
  // error, kInputClosed when it is not open, kInputBreak when the break key
  // ended the wait (and the break note is cleared).
  int ReadByte();
  // The input as a file: up to size bytes, what was read ahead first, so
  // that every byte is read once, whether by ReadKey, ReadByte or this; got
  // == 0 at the end. Interrupted when the break key ended the wait (the note
  // stays); a read that fails gives what it met (ReadFault for an I/O
  // error).
  Condition ReadSome(char* buffer, std::size_t size, std::size_t& got);
  // Drops what has been typed and not yet read.
  void DiscardTypeAhead();
  // From now on Ctrl-C raises SIGINT, whose note BreakRequested reads.
  // Asked once per source line, so the test is inline: only a terminal that
  // has answered since needs its mode changed.
  void ListenForBreak() {
    if (raw_ == RawMode::Answering) EnterRawMode(RawMode::Listing);
  }

 private:
  enum class RawMode : std::uint8_t { Cooked, Answering, Listing };
  // Enough for the keys typed ahead; the input read as a file is read in
  // the sizes its reader asks for.
  static constexpr std::size_t kKeyReadSize = 4096;

  void EnterRawMode(RawMode wanted);
  int Refill(std::size_t size);
  // read_size: what a read of the input may bring at once.
  int NextKeyByte(const Deadline& deadline, std::size_t read_size = kKeyReadSize);
  std::optional<unsigned char> NextInSequence() override;
  void PutBack() override { --next_; }

  int fd_;
  bool terminal_;
  bool open_;
  RawMode raw_ = RawMode::Cooked;
  int suspend_key_ = -1;  // the terminal's own (Ctrl-Z), once raw; -1 for none
  bool IsRaw() const { return raw_ != RawMode::Cooked; }
  std::string pending_;  // read from fd_, not yet used from next_ on
  std::size_t next_ = 0;
  int read_error_ = 0;  // what the last read or wait that failed met
};

}  // namespace tav
