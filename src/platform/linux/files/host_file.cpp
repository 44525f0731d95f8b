// An open file of the Linux platform.
#include "platform/linux/files/host_file.h"

#include "platform/linux/process/break_signal.h"

namespace tav {

Condition HostFile::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  return BreakPending() ? Condition::Interrupted : ReadFromHost(buffer, size, got);
}

}  // namespace tav
