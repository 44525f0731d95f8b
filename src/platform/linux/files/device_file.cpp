// A host file that is no regular file.
#include "platform/linux/files/device_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/console/terminal_modes.h"

namespace tav {

DeviceFile::~DeviceFile() { RestoreTerminalMode(fd()); }

Condition DeviceFile::ReadFromHost(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = read(fd(), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return Condition::Ok;
    }
    if (errno == EAGAIN) {
      if (Condition waited = WaitReadable(fd()); waited != Condition::Ok) return waited;
    } else if (errno != EINTR) {
      return ConditionForErrno(errno, HostStep::Read);
    }
  }
}

Condition DeviceFile::Write(const char* data, std::size_t size, std::size_t& written) {
  return WriteTakingWhatFits(fd(), data, size, written);
}

Condition DeviceFile::Close() {
  RestoreTerminalMode(fd());
  return descriptor_.Close();
}

Condition DeviceFile::SetRawMode() { return MakeRawTerminal(fd()); }

// The end of the data before any writer has come is no end: the pipe is
// waited on until a writer brings data or has come and gone. A second end
// right after such a wait is the end.
Condition FifoFile::ReadFromHost(char* buffer, std::size_t size, std::size_t& got) {
  Condition condition = DeviceFile::ReadFromHost(buffer, size, got);
  if (condition != Condition::Ok || got > 0) return condition;
  if (Condition waited = WaitReadable(fd()); waited != Condition::Ok) return waited;
  return DeviceFile::ReadFromHost(buffer, size, got);
}

}  // namespace tav
