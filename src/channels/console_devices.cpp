// The console's device names: KYBD:, SCRN: and CONS:.
#include "channels/console_devices.h"

namespace tav {

void ConsoleDevice::Write(std::string_view bytes) {
  for (char byte : bytes) console_.ConsoleDeviceWrite(&byte, 1);
}

}  // namespace tav
