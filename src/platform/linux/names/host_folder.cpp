// A host folder held open while a DOS path is walked.
#include "platform/linux/names/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/linux/files/errno_conditions.h"

namespace tav {

HostFolder::~HostFolder() {
  if (fd_ >= 0) close(fd_);
}

HostFolder::HostFolder(HostFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), readable_(std::exchange(other.readable_, false)) {}

HostFolder& HostFolder::operator=(HostFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    readable_ = std::exchange(other.readable_, false);
  }
  return *this;
}

Condition HostFolder::Open(const std::string& host_path) { return OpenAt(AT_FDCWD, host_path); }

Condition HostFolder::Enter(const std::string& host_name) {
  HostFolder entered;
  Condition condition = entered.OpenAt(fd_, host_name);
  if (condition == Condition::FileNotFound) return Condition::PathNotFound;
  if (condition == Condition::Ok) *this = std::move(entered);
  return condition;
}

// Opened for reading when the user may list it, else only to be passed.
Condition HostFolder::OpenAt(int base_fd, const std::string& path) {
  constexpr int kFolder = O_DIRECTORY | O_CLOEXEC;
  int fd = openat(base_fd, path.c_str(), O_RDONLY | kFolder);
  bool readable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = openat(base_fd, path.c_str(), O_PATH | kFolder);
  if (fd < 0) return ConditionForErrno(errno, HostStep::Open);
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  readable_ = readable;
  return Condition::Ok;
}

Condition HostFolder::Has(const std::string& host_name) const {
  struct stat status {};
  if (fstatat(fd_, host_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return Condition::Ok;
  return ConditionForErrno(errno, HostStep::Open);
}

// The listing reads through a descriptor of its own, from the start.
Condition HostFolder::ForEachEntry(const std::function<void(const std::string&)>& visit) const {
  if (!readable_) return Condition::AccessDenied;
  int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return ConditionForErrno(errno, HostStep::Open);
  std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(fd), closedir);
  if (!listing) {
    close(fd);
    return ConditionForErrno(errno, HostStep::Open);
  }
  rewinddir(listing.get());
  std::string name;
  while (const dirent* entry = readdir(listing.get())) {
    name = entry->d_name;
    if (name != "." && name != "..") visit(name);
  }
  return Condition::Ok;
}

}  // namespace tav
