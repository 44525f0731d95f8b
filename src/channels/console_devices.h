// The console's device names: KYBD:, SCRN: and CONS:.
#pragma once

#include "channels/channel.h"

namespace tav {

// KYBD: opens for input, but cannot tell the end of its data (error 5).
class KeyboardDevice : public Channel {
 public:
  KeyboardDevice() : Channel(ChannelKind::Keyboard, OpenMode::Input) {}
  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  const std::string& ReadLine() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::ReadLine); }
  void Close() override {}
};

// SCRN: writes through the console's screen output, at the cursor, and ends
// its lines with CR alone.
class ScreenDevice : public Channel {
 public:
  explicit ScreenDevice(Platform& platform)
      : Channel(ChannelKind::Screen, OpenMode::Output), platform_(platform) {}
  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  int Width() const override { return platform_.ScreenWidth(); }
  int Column() const override { return platform_.CursorColumn(); }
  void Write(std::string_view bytes) override { platform_.ScreenWrite(bytes.data(), bytes.size()); }
  void WriteLineEnd() override { Write("\r"); }
  void Close() override {}

 private:
  Platform& platform_;
};

// CONS: writes by the direct console output, one byte at a time, with CR LF
// line ends; its column always reads 0.
class ConsoleDevice : public Channel {
 public:
  explicit ConsoleDevice(Platform& platform)
      : Channel(ChannelKind::Console, OpenMode::Output), platform_(platform) {}
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r\n"); }
  void Close() override {}

 private:
  Platform& platform_;
};

}  // namespace tav
