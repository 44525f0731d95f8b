// A host file that is no regular file.
#include "platform/linux/files/device_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/console/terminal_modes.h"
#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/errno_conditions.h"

namespace tav {

DeviceHandle::~DeviceHandle() { RestoreTerminalMode(fd()); }

Condition DeviceHandle::Read(char* buffer, std::size_t size, std::size_t& got) {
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

Condition DeviceHandle::Write(const char* data, std::size_t size, std::size_t& written) {
  return WriteTakingWhatFits(fd(), data, size, written);
}

Condition DeviceHandle::MakeRaw() { return MakeRawTerminal(fd()); }

Condition DeviceHandle::Close() {
  RestoreTerminalMode(fd());
  return descriptor_.Close();
}

// The end of the data before any writer has come is no end: the pipe is
// waited on until a writer brings data or has come and gone. A second end
// right after such a wait is the end.
Condition FifoReader::ReadFromHost(char* buffer, std::size_t size, std::size_t& got) {
  Condition condition = DeviceReader::ReadFromHost(buffer, size, got);
  if (condition != Condition::Ok || got > 0) return condition;
  if (Condition waited = WaitReadable(fd()); waited != Condition::Ok) return waited;
  return DeviceReader::ReadFromHost(buffer, size, got);
}

}  // namespace tav
