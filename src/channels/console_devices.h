// The console's device names: KYBD:, SCRN: and CONS:.
#pragma once

#include "channels/channel.h"
#include "channels/name_kinds.h"
#include "platform/console_io.h"

namespace tav {

// KYBD: opens for input, but cannot tell the end of its data (error 5).
class KeyboardDevice : public Channel {
 public:
  KeyboardDevice() : Channel(OpenMode::Input) {}
  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  std::string_view ReadLine() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::ReadLine); }
  void Close() override {}
};

// A device whose bytes go to the console's screen. A write that the
// screen's output fails is the channel's failure, with the code a file's
// would have (a full disk 61, a reader that has gone 57); what went out
// before it stays. Each failure is raised once, so that the close that ends
// the run after it does not raise it again.
class ScreenChannel : public Channel {
 public:
  // The screen's output is written out and what it met raised.
  void Close() override;

 protected:
  explicit ScreenChannel(ConsoleScreen& screen) : Channel(OpenMode::Output), screen_(screen) {}
  // After each write: raises what the screen's output has met.
  void CheckWritten(Operation operation = Operation::Print);
  ConsoleScreen& screen() const { return screen_; }

 private:
  ConsoleScreen& screen_;
  bool failure_raised_ = false;
};

// SCRN: writes through the console's screen output, at the cursor, and ends
// its lines with CR alone.
class ScreenDevice : public ScreenChannel {
 public:
  explicit ScreenDevice(ConsoleScreen& screen) : ScreenChannel(screen) {}
  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  int Width() const override { return screen().Width(); }
  int Column() const override { return screen().Column(); }
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r"); }
};

// CONS: writes by the direct console output, one byte at a time, with CR LF
// line ends; its column always reads 0.
class ConsoleDevice : public ScreenChannel {
 public:
  explicit ConsoleDevice(ConsoleScreen& screen) : ScreenChannel(screen) {}
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r\n"); }
};

// Their openings: KYBD: only reads, SCRN: and CONS: only write, and need a
// screen that something reaches.
std::unique_ptr<Channel> OpenKeyboard(const Opening& opening);
std::unique_ptr<Channel> OpenScreen(const Opening& opening);
std::unique_ptr<Channel> OpenConsole(const Opening& opening);

}  // namespace tav
