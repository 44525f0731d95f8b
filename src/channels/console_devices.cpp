// The console's device names: KYBD:, SCRN: and CONS:.
#include "channels/console_devices.h"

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
  return std::make_unique<ScreenDevice>(opening.console);
}

std::unique_ptr<Channel> OpenConsole(const Opening& opening) {
  RequireMode(opening.mode, OpenMode::Output);
  RequireScreen(opening.console);
  return std::make_unique<ConsoleDevice>(opening.console);
}

void ConsoleDevice::Write(std::string_view bytes) {
  for (char byte : bytes) console_.ConsoleDeviceWrite(&byte, 1);
}

}  // namespace tav
