// Bytes gathered for one file descriptor and written out in large pieces.
//
// The buffer has a fixed size and never moves, and bytes count as gathered
// only once they are complete, so a signal handler may write out what has
// gathered (WriteOut allocates nothing) even when the program was
// interrupted while adding to it.
//
// Bytes may be held back instead, while it is not known yet whether the
// descriptor's file may be written at all (a standard stream that is a
// regular file, which may turn out to be the run's source): they go out
// once released, or are dropped when the bytes are diverted elsewhere.
// What is held back never passes kHeldCapacity: past it, it goes out, as
// if released.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/condition.h"
#include "text/byte_copy.h"

namespace tav {

class GatheredOutput {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;
  static constexpr std::size_t kHeldCapacity = 1024 * 1024;

  enum class Start : bool { Writing, Held };

  // fd stays open and owned by the caller.
  explicit GatheredOutput(int fd, Start start = Start::Writing);
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;

  // When the buffer fills up it is written out whole, and the rest of the
  // bytes gather after that.
  void Append(const char* data, std::size_t size) {
    std::size_t used = size_.load(std::memory_order_relaxed);
    if (size == 0) return;  // data may then be null
    if (size > capacity_ - used) {
      AppendLarge(data, size);
      return;
    }
    CopyBytes(bytes_.get() + used, std::string_view(data, size));
    size_.store(used + size, std::memory_order_release);
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  void Append(char byte) { Append(&byte, 1); }

  bool empty() const { return size_.load(std::memory_order_relaxed) == 0; }
  bool full() const { return size_.load(std::memory_order_relaxed) == capacity_; }

  // Writes out everything gathered, unless it is held back. A descriptor
  // that takes no more bytes (a full disk, a pipe whose reader has gone,
  // the screen gone) drops them, and every later one: what it took stays
  // as it was, and WriteCondition tells why. One that was still taking them
  // when the break key was pressed drops them from then on.
  void WriteOut();
  // What is held back goes out at the next WriteOut, and from then on bytes
  // gather to be written out. Safe in a signal handler.
  void Release();
  // What is gathered or held back is dropped, and from now on the bytes go
  // to fd instead, or nowhere for -1.
  void Divert(int fd);
  // The run's sources are known: when the descriptor's file is one of
  // them, the bytes are diverted to other_fd; otherwise they are released.
  void SourcesKnown(bool into_source, int other_fd) {
    if (into_source) {
      Divert(other_fd);
    } else {
      Release();
    }
  }

  // Ok while every byte written out was taken; otherwise what the first
  // write that took none met (DiskFull for a full disk).
  Condition WriteCondition() const;

 private:
  void AppendLarge(const char* data, std::size_t size);

  int fd_;
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_;
  std::atomic<std::size_t> size_{0};
  std::atomic<std::size_t> written_{0};  // of size_, while WriteOut runs
  volatile bool held_;
  volatile bool given_up_ = false;
  volatile int failed_errno_ = 0;  // of the write that gave the descriptor up
};

}  // namespace tav
