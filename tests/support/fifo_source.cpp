// FifoSource: a named pipe the test holds open for reading and writing.
#include "support/fifo_source.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::test {

// Makes the pipe and keeps one non-blocking descriptor for it, or -1 when either step fails. Feed,
// Drained and Close all work on that descriptor.
FifoSource::FifoSource(const TempFolder& folder, const std::string& name) {
  const std::string path = folder.Path(name);
  if (mkfifo(path.c_str(), 0600) == 0) fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

bool FifoSource::Feed(std::string_view bytes) {
  ssize_t n = 0;
  // A full pipe makes the non-blocking write fail, which ends the loop with bytes left over.
  while (!bytes.empty() && (n = write(fd_, bytes.data(), bytes.size())) > 0) {
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return bytes.empty();
}

bool FifoSource::Drained() const {
  int unread = 0;
  return ioctl(fd_, FIONREAD, &unread) == 0 && unread == 0;
}

void FifoSource::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace tav::test
