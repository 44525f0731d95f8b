// Bytes gathered for one file descriptor and written out in large pieces.
//
// The buffer has a fixed size and never moves, and bytes count as gathered
// only once they are complete, so a signal handler may write out what has
// gathered (WriteOut allocates nothing) even when the program was
// interrupted while adding to it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/byte_copy.h"

namespace tav {

class GatheredOutput {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // fd stays open and owned by the caller.
  explicit GatheredOutput(int fd) : fd_(fd), bytes_(new char[kCapacity]) {}
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;

  // When the buffer fills up it is written out whole, and the rest of the
  // bytes gather after that.
  void Append(const char* data, std::size_t size) {
    std::size_t used = size_.load(std::memory_order_relaxed);
    if (size == 0) return;  // data may then be null
    if (size > kCapacity - used) {
      AppendLarge(data, size);
      return;
    }
    CopyBytes(bytes_.get() + used, std::string_view(data, size));
    size_.store(used + size, std::memory_order_release);
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  void Append(char byte) { Append(&byte, 1); }

  bool empty() const { return size_.load(std::memory_order_relaxed) == 0; }
  bool full() const { return size_.load(std::memory_order_relaxed) == kCapacity; }

  // Writes out everything gathered. A descriptor that takes no more bytes
  // (the screen is gone) drops them: there is no one left to tell. One that
  // was still taking them when the break key was pressed drops them from
  // then on.
  void WriteOut();

 private:
  void AppendLarge(const char* data, std::size_t size);

  int fd_;
  std::unique_ptr<char[]> bytes_;
  std::atomic<std::size_t> size_{0};
  std::atomic<std::size_t> written_{0};  // of size_, while WriteOut runs
  volatile bool given_up_ = false;
};

}  // namespace tav
