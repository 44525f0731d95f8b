// The console's device names: KYBD:, SCRN: and CONS:.
#include "channels/console_devices.h"

#include "channels/condition_codes.h"

namespace tav {
namespace {

// A screen that nothing reaches (the program was started without its
// standard output) is a file number that is not open.
void RequireScreen(ConsoleIo& console) {
  if (!console.ScreenOpen()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
}

}  // namespace

std::unique_ptr<Channel> OpenKeyboard(const Opening& opening) {
  RequireMode(opening.mode, OpenMode::Input);
  return std::make_unique<KeyboardDevice>();
}

std::unique_ptr<Channel> OpenScreen(const Opening& opening) {
  RequireMode(opening.mode, OpenMode::Output);
  RequireScreen(opening.console);
  return std::make_unique<ScreenDevice>(opening.console.Screen());
}

std::unique_ptr<Channel> OpenConsole(const Opening& opening) {
  RequireMode(opening.mode, OpenMode::Output);
  RequireScreen(opening.console);
  return std::make_unique<ConsoleDevice>(opening.console.Screen());
}

void ScreenChannel::CheckWritten(Operation operation) {
  const Condition met = screen_.WriteCondition();
  if (met == Condition::Ok || failure_raised_) return;
  failure_raised_ = true;
  RaiseForCondition(met, ChannelUse::WriteData, false, operation);
}

void ScreenChannel::Close() {
  screen_.Flush();
  CheckWritten(Operation::Close);
}

void ScreenDevice::Write(std::string_view bytes) {
  screen().Write(bytes.data(), bytes.size());
  CheckWritten();
}

void ConsoleDevice::Write(std::string_view bytes) {
  for (char byte : bytes) screen().DirectWrite(&byte, 1);
  CheckWritten();
}

}  // namespace tav
