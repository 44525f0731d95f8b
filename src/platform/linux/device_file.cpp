// A host file that is no regular file.
#include "platform/linux/device_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/device_io.h"
#include "platform/linux/errno_conditions.h"
#include "platform/linux/terminal_modes.h"

namespace tav {

// Reads and writes a device's descriptor, waiting when it is not ready and turning errno values
// into a Condition. The destructor and Close both put the terminal's mode back, and Close does so
// before it gives up the descriptor, because the mode can be restored only while the descriptor is
// still open.
DeviceFile::~DeviceFile() { RestoreTerminalMode(fd()); }

Condition DeviceFile::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = read(fd(), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      // A read of 0 bytes also returns Ok, with got left at 0.
      return Condition::Ok;
    }
    if (errno == EAGAIN) {
      WaitReadable(fd());
    } else if (errno != EINTR) {
      return ConditionForErrno(errno, HostStep::Read);
    }
  }
}

Condition DeviceFile::Write(const char* data, std::size_t size, std::size_t& written) {
  WriteOutcome outcome = WriteAll(fd(), data, size, kDevicePatience);
  written = outcome.written;
  // A full device counts as Ok, so the caller learns of the shortfall only from written being less
  // than size.
  if (outcome.error == 0 || IsDiskFullErrno(outcome.error)) return Condition::Ok;
  return ConditionForErrno(outcome.error, HostStep::Write);
}

Condition DeviceFile::Close() {
  RestoreTerminalMode(fd());
  return descriptor_.Close();
}

Condition DeviceFile::SetRawMode() { return MakeRawTerminal(fd()); }

}  // namespace tav
