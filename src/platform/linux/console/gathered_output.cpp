// Bytes gathered for one file descriptor and written out in large pieces.
#include "platform/linux/console/gathered_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/process/break_signal.h"

namespace tav {
namespace {

// One write that takes some of the bytes, waiting while the descriptor is
// busy (a non-blocking one that is full); the count it took, 0 when it takes
// none or the break key ended the wait.
std::size_t WriteSome(int fd, const char* data, std::size_t size) {
  for (;;) {
    ssize_t n = write(fd, data, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EAGAIN) {
      const WaitResult waited = WaitUnlessBreak(fd, POLLOUT, Deadline::Never());
      if (waited == WaitResult::Break || waited == WaitResult::Failed) return 0;
    } else if (n == 0 || errno != EINTR || BreakPending()) {
      return 0;
    }
  }
}

}  // namespace

// What a write has taken is noted at once, so that a signal handler that
// runs WriteOut meanwhile goes on from there instead of writing it twice.
// A write that the break key cut short gives the descriptor up for the rest
// of the run: a screen that takes nothing more (a pipe nobody reads) must not
// hold the run after a break, nor at its end.
void GatheredOutput::WriteOut() {
  const std::size_t size = size_.load(std::memory_order_acquire);
  for (std::size_t done = written_.load(std::memory_order_relaxed); done < size && !given_up_;) {
    std::size_t n = WriteSome(fd_, bytes_.get() + done, size - done);
    done += n;
    written_.store(done, std::memory_order_release);
    if (done < size && BreakPending()) given_up_ = true;
    if (n == 0) break;
  }
  size_.store(0, std::memory_order_release);
  written_.store(0, std::memory_order_release);
}

void GatheredOutput::AppendLarge(const char* data, std::size_t size) {
  while (size > 0) {
    if (full()) WriteOut();
    const std::size_t used = size_.load(std::memory_order_relaxed);
    const std::size_t n = std::min(size, kCapacity - used);
    std::memcpy(bytes_.get() + used, data, n);
    size_.store(used + n, std::memory_order_release);
    data += n;
    size -= n;
  }
}

}  // namespace tav
