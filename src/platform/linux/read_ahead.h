// Reading a regular file in large host blocks while the program asks for
// small ones, as a disk cache would.
#pragma once

#include <cstddef>
#include <vector>

namespace tav {

class ReadAhead {
 public:
  // Gives up to size bytes from the cache, reading the next block from fd
  // when it is empty; got == 0 at the end. On a host error returns false
  // with errno set, and nothing is given.
  bool Read(int fd, char* buffer, std::size_t size, std::size_t& got);
  // Forgets what was read ahead, so that a seek can take effect.
  void Discard() { position_ = count_ = 0; }

 private:
  std::vector<char> block_;
  std::size_t position_ = 0;
  std::size_t count_ = 0;
};

}  // namespace tav
