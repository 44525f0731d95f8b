// An open file descriptor, closed when it goes.
#include "platform/linux/files/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/files/errno_conditions.h"

namespace tav {

// Owns a host descriptor and answers questions about open ones. Close and Release both leave -1
// behind, so the destructor closes nothing after either.
FileId IdentityOf(const struct stat& status) {
  return FileId{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<std::tm> LocalTime(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return std::nullopt;
  return local;
}

Descriptor::~Descriptor() { Close(); }

// The kernel picks the lowest free number from 3 upwards; the caller must close the duplicate.
int DuplicateDescriptor(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); }

bool OpenFor(int fd, bool writing) {
  const int flags = fcntl(fd, F_GETFL);
  // An O_PATH descriptor can be neither read nor written, yet its access bits look like O_RDONLY,
  // so it has to be ruled out first.
  if (flags < 0 || (flags & O_PATH) != 0) return false;
  const int access = flags & O_ACCMODE;
  // O_RDWR passes both tests.
  return writing ? access != O_RDONLY : access != O_WRONLY;
}

std::optional<FileId> RegularFileIdentity(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return IdentityOf(status);
}

int Descriptor::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// The descriptor is gone after close whatever it reports, EINTR included.
Condition Descriptor::Close() {
  if (fd_ < 0) return Condition::Ok;
  int result = close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) return ConditionForErrno(errno, HostStep::Write);
  return Condition::Ok;
}

}  // namespace tav
