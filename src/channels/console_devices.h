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

// SCRN: writes through the console's screen output, at the cursor, and ends
// its lines with CR alone.
class ScreenDevice : public Channel {
 public:
  explicit ScreenDevice(ConsoleIo& console) : Channel(OpenMode::Output), console_(console) {}
  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  int Width() const override { return console_.ScreenWidth(); }
  int Column() const override { return console_.CursorColumn(); }
  void Write(std::string_view bytes) override { console_.ScreenWrite(bytes.data(), bytes.size()); }
  void WriteLineEnd() override { Write("\r"); }
  void Close() override {}

 private:
  ConsoleIo& console_;
};

// CONS: writes by the direct console output, one byte at a time, with CR LF
// line ends; its column always reads 0.
class ConsoleDevice : public Channel {
 public:
  explicit ConsoleDevice(ConsoleIo& console) : Channel(OpenMode::Output), console_(console) {}
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r\n"); }
  void Close() override {}

 private:
  ConsoleIo& console_;
};

// Their openings: KYBD: only reads, SCRN: and CONS: only write, and need a
// screen that something reaches.
std::unique_ptr<Channel> OpenKeyboard(const Opening& opening);
std::unique_ptr<Channel> OpenScreen(const Opening& opening);
std::unique_ptr<Channel> OpenConsole(const Opening& opening);

}  // namespace tav
