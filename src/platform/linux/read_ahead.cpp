// Reading a regular file in large host blocks while the program asks for
// small ones, as a disk cache would.
#include "platform/linux/read_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tav {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

bool ReadAhead::Read(int fd, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (position_ == count_) {
    block_.resize(kBlockSize);
    ssize_t n;
    do {
      n = read(fd, block_.data(), block_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    position_ = 0;
    count_ = static_cast<std::size_t>(n);
  }
  got = std::min(size, count_ - position_);
  std::memcpy(buffer, block_.data() + position_, got);
  position_ += got;
  return true;
}

}  // namespace tav
