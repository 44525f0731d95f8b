// An open file descriptor, closed when it goes.
#include "platform/linux/descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/errno_conditions.h"

namespace tav {

Descriptor::~Descriptor() { Close(); }

std::optional<FileId> Descriptor::Identity() const {
  struct stat status {};
  if (fd_ < 0 || fstat(fd_, &status) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The caller must close the result; the destructor then finds -1 and does nothing.
int Descriptor::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// The descriptor is gone after close whatever it reports, EINTR included.
Condition Descriptor::Close() {
  if (fd_ < 0) return Condition::Ok;
  int result = close(fd_);
  // Cleared before the result is checked, so a later Close cannot hit a reused number.
  fd_ = -1;
  if (result != 0 && errno != EINTR) return ConditionForErrno(errno, HostStep::Write);
  return Condition::Ok;
}

}  // namespace tav
