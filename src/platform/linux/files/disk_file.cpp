// A regular file open on the host.
#include "platform/linux/files/disk_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/process/break_signal.h"

namespace tav {

// Makes one read at the file's own position, so got may be less than size before the end of the
// data; a call cut short by a signal is repeated.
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

Condition DiskReader::Size(std::uint64_t& size) {
  struct stat status {};
  size = 0;
  if (fstat(descriptor_.fd(), &status) != 0) return ConditionForErrno(errno, HostStep::Read);
  size = static_cast<std::uint64_t>(status.st_size);
  return Condition::Ok;
}

// Fills the buffer from offset with pread, which leaves the position that ReadFromHost reads from
// alone. With 60 bytes left and size 100, got becomes 60, the next pread gives 0, and the result
// is Ok.
Condition DiskReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    // Checked on each round, since this path bypasses HostInput::Read; got keeps the bytes already
    // read.
    if (BreakPending()) return Condition::Interrupted;
    const ssize_t n = pread(descriptor_.fd(), buffer + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ConditionForErrno(errno, HostStep::Read);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return Condition::Ok;
}

Condition DiskWriter::Write(const char* data, std::size_t size, std::size_t& written) {
  return WriteTakingWhatFits(descriptor_.fd(), data, size, written);
}

Condition DiskWriter::Truncate() {
  // Moving by 0 only asks for the position; everything from there on is cut off.
  off_t position = lseek(descriptor_.fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(descriptor_.fd(), position) != 0) return ConditionForErrno(errno, HostStep::Write);
  return Condition::Ok;
}

Condition DiskWriter::SeekToEnd() {
  // Moves the position that Truncate cuts at.
  if (lseek(descriptor_.fd(), 0, SEEK_END) < 0) return ConditionForErrno(errno, HostStep::Other);
  return Condition::Ok;
}

}  // namespace tav
