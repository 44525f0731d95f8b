// A serial port's device.
#include "platform/linux/devices/serial_line.h"

#include <sys/ioctl.h>

namespace tav {

std::size_t SerialLine::BytesWaiting() {
  int waiting = 0;
  if (ioctl(handle_.fd(), FIONREAD, &waiting) != 0 || waiting < 0) return 0;
  return static_cast<std::size_t>(waiting);
}

}  // namespace tav
