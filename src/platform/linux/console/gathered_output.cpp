// Bytes gathered for one file descriptor and written out in large pieces.
#include "platform/linux/console/gathered_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/process/break_signal.h"

namespace tav {
namespace {

// One write that takes some of the bytes, waiting while the descriptor is
// busy (a non-blocking one that is full); the count it took, 0 when it takes
// none. error is then what it met, or 0 when the break key ended the wait.
std::size_t WriteSome(int fd, const char* data, std::size_t size, int& error) {
  error = 0;
  for (;;) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n == 0) {
      error = ENOSPC;  // no room for a byte
      return 0;
    }
    if (errno == EAGAIN) {
      const WaitResult waited = WaitUnlessBreak(fd, POLLOUT, Deadline::Never());
      if (waited == WaitResult::Break) return 0;
      if (waited == WaitResult::Failed) {
        error = errno;
        return 0;
      }
    } else if (errno != EINTR) {
      error = errno;
      return 0;
    } else if (BreakPending()) {
      return 0;
    }
  }
}

}  // namespace

GatheredOutput::GatheredOutput(int fd, Start start)
    : fd_(fd),
      bytes_(new char[start == Start::Held ? kHeldCapacity : kCapacity]),
      capacity_(start == Start::Held ? kHeldCapacity : kCapacity),
      held_(start == Start::Held) {}

// What a write has taken is noted at once, so that a signal handler that
// runs WriteOut meanwhile goes on from there instead of writing it twice.
// A write that the break key cut short gives the descriptor up for the rest
// of the run: a screen that takes nothing more (a pipe nobody reads) must not
// hold the run after a break, nor at its end. A write that fails gives it up
// too, so that what it holds is what was written before the failure, with
// no gap.
void GatheredOutput::WriteOut() {
  if (held_) return;
  const std::size_t size = size_.load(std::memory_order_acquire);
  for (std::size_t done = written_.load(std::memory_order_relaxed); done < size && !given_up_;) {
    int error = 0;
    const std::size_t n = WriteSome(fd_, bytes_.get() + done, size - done, error);
    done += n;
    written_.store(done, std::memory_order_release);
    if (error != 0) {
      failed_errno_ = error;
      given_up_ = true;
    } else if (done < size && BreakPending()) {
      given_up_ = true;
    }
    if (n == 0) break;
  }
  size_.store(0, std::memory_order_release);
  written_.store(0, std::memory_order_release);
}

void GatheredOutput::Release() { held_ = false; }

void GatheredOutput::Divert(int fd) {
  size_.store(0, std::memory_order_release);
  written_.store(0, std::memory_order_release);
  fd_ = fd;
  held_ = false;
  failed_errno_ = 0;
  given_up_ = fd < 0;
}

Condition GatheredOutput::WriteCondition() const { return ConditionForFailedWrite(failed_errno_); }

// Held bytes that fill the buffer go out, as if released: the buffer never
// moves, and what is held back stays within its size.
void GatheredOutput::AppendLarge(const char* data, std::size_t size) {
  while (size > 0) {
    if (full()) {
      Release();
      WriteOut();
    }
    const std::size_t used = size_.load(std::memory_order_relaxed);
    const std::size_t n = std::min(size, capacity_ - used);
    std::memcpy(bytes_.get() + used, data, n);
    size_.store(used + n, std::memory_order_release);
    data += n;
    size -= n;
  }
}

}  // namespace tav
