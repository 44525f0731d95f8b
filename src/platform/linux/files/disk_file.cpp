// A regular file open on the host.
#include "platform/linux/files/disk_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/errno_conditions.h"

namespace tav {

Condition DiskReader::ReadFromHost(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  ssize_t n;
  do {
    n = read(descriptor_.fd(), buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return ConditionForErrno(errno, HostStep::Read);
  got = static_cast<std::size_t>(n);
  return Condition::Ok;
}

Condition DiskWriter::Write(const char* data, std::size_t size, std::size_t& written) {
  return WriteTakingWhatFits(descriptor_.fd(), data, size, written);
}

Condition DiskWriter::Truncate() {
  off_t position = lseek(descriptor_.fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(descriptor_.fd(), position) != 0) return ConditionForErrno(errno, HostStep::Write);
  return Condition::Ok;
}

Condition DiskWriter::SeekToEnd() {
  if (lseek(descriptor_.fd(), 0, SEEK_END) < 0) return ConditionForErrno(errno, HostStep::Other);
  return Condition::Ok;
}

}  // namespace tav
