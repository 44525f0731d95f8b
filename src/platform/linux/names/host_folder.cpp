// A host folder held open while a DOS path is walked.
#include "platform/linux/names/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/linux/files/errno_conditions.h"

namespace tav {
namespace {

// Large enough for a folder of a few thousand entries in one call.
constexpr std::size_t kReadSize = 256 * 1024;
// Longer than a tick of any host clock that stamps a folder's changes: a
// folder changed more recently than this is read again every time.
constexpr long kSettledNanoseconds = 100L * 1000 * 1000;

// The folder listed last, when it had settled.
struct KeptListing {
  dev_t device = 0;
  ino_t inode = 0;
  // The change time fstat gave before the entries were read, so a change made during the reading
  // makes the next comparison fail.
  timespec changed{};
  std::shared_ptr<const FolderListing> listing;
};

// Guards both kept and host_readings. List holds it through the whole reading, so a second thread
// waits and may then be served from the kept listing.
std::mutex kept_mutex;
KeptListing kept;
std::size_t host_readings = 0;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SettledBefore(const timespec& changed, const timespec& now) {
  // Both times become nanoseconds in 64 bits, so the comparison carries over a second's boundary:
  // changed at 10 s + 950000000 ns, a folder is settled only after 11 s + 50000000 ns.
  const long long changed_ns = static_cast<long long>(changed.tv_sec) * 1000000000LL + changed.tv_nsec;
  const long long now_ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  return changed_ns + kSettledNanoseconds < now_ns;
}

// Reads the entries from the start of the folder; false with errno set
// when the host refuses.
bool ReadEntries(int fd, std::string& names, std::vector<std::size_t>& ends) {
  // The descriptor keeps its place between calls, so a second listing of the same folder would
  // otherwise begin at the end and come out empty.
  if (lseek(fd, 0, SEEK_SET) < 0) return false;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  for (;;) {
    const ssize_t got = getdents64(fd, buffer.get(), kReadSize);
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + at);
      // Records vary in length; the step is taken before the test below, so that skipping "." or
      // ".." still moves on.
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      names.append(name);
      // An end is the offset just past a name: "A" and "BC" give the text "ABC" and the ends 1 and
      // 3.
      ends.push_back(names.size());
    }
  }
}

}  // namespace

FolderListing::FolderListing(std::string names, const std::vector<std::size_t>& ends) : names_(std::move(names)) {
  views_.reserve(ends.size());
  std::size_t start = 0;
  for (std::size_t end : ends) {
    // The views point into names_, so they hold only while this object stays where it was built;
    // List builds it in place and shares it by pointer.
    views_.emplace_back(names_.data() + start, end - start);
    start = end;
  }
}

HostFolder::~HostFolder() {
  if (fd_ >= 0) close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor a second time.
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
  // Opened in a separate object, so a failed step leaves the present folder held.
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
  // O_PATH needs no read permission on the folder itself, yet the descriptor still serves as a
  // base for openat and fstatat.
  if (fd < 0 && errno == EACCES) fd = openat(base_fd, path.c_str(), O_PATH | kFolder);
  if (fd < 0) return ConditionForErrno(errno, HostStep::Open);
  // The old descriptor goes only once the new one is open, so a failure changes nothing here.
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

Condition HostFolder::List(std::shared_ptr<const FolderListing>& listing) const {
  if (!readable_) return Condition::AccessDenied;
  struct stat status {};
  if (fstat(fd_, &status) != 0) return ConditionForErrno(errno, HostStep::Open);
  const std::lock_guard<std::mutex> lock(kept_mutex);
  if (kept.listing && kept.device == status.st_dev && kept.inode == status.st_ino &&
      SameTime(kept.changed, status.st_ctim)) {
    listing = kept.listing;
    return Condition::Ok;
  }
  timespec now{};
  // Taken before the reading: a slow reading must not make a recent change look settled.
  clock_gettime(CLOCK_REALTIME, &now);
  std::string names;
  std::vector<std::size_t> ends;
  ++host_readings;
  if (!ReadEntries(fd_, names, ends)) return ConditionForErrno(errno, HostStep::Open);
  listing = std::make_shared<const FolderListing>(std::move(names), ends);
  // Callers share ownership of the listing, so replacing the kept one leaves theirs intact.
  if (SettledBefore(status.st_ctim, now)) kept = {status.st_dev, status.st_ino, status.st_ctim, listing};
  return Condition::Ok;
}

std::size_t HostFolder::SizeInBytes() const {
  struct stat status {};
  return fstat(fd_, &status) == 0 && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

std::size_t HostFolder::HostReadings() {
  const std::lock_guard<std::mutex> lock(kept_mutex);
  return host_readings;
}

}  // namespace tav
