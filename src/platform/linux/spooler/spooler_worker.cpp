// The spooler worker: one thread that runs one call at a time, and tells
// each end on an eventfd that the program's wait for the break key watches.
#include "platform/linux/spooler/spooler_worker.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/linux/process/break_signal.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Every signal blocked while the thread is made, which takes the mask as its
// own: the signals the program waits for (the break key, a stop, a resize)
// must reach the program's thread, whose waits they end.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

struct SpoolerWorker::Shared {
  Shared() : done(eventfd(0, EFD_CLOEXEC)) {}
  ~Shared() {
    if (done >= 0) close(done);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // Runs the calls as they come, until told to stop.
  void Serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || call; });
      if (!call) return;
      std::function<void()> running = std::move(call);
      call = nullptr;
      lock.unlock();
      running();
      running = nullptr;  // what the call owns goes before its end is told
      lock.lock();        // what the call did is seen by whoever takes the lock next
      eventfd_write(done, 1);
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::function<void()> call;  // the call to run next
  bool stop = false;
  const int done;  // counts the calls that have ended
};

SpoolerWorker::SpoolerWorker() : shared_(std::make_shared<Shared>()) {
  if (shared_->done < 0) {
    given_up_ = SpoolerWait::TimedOut;
    return;
  }
  try {
    AllSignalsBlocked blocked;
    thread_ = std::thread([shared = shared_] { shared->Serve(); });
  } catch (const std::system_error&) {
    given_up_ = SpoolerWait::TimedOut;
  }
}

SpoolerWorker::~SpoolerWorker() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_one();
  if (!thread_.joinable()) return;
  if (given_up_ == SpoolerWait::Done) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

SpoolerWait SpoolerWorker::Run(std::function<void()> call, std::chrono::milliseconds limit) {
  if (given_up_ != SpoolerWait::Done) return given_up_;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->call = std::move(call);
  }
  shared_->wake.notify_one();
  SpoolerWait waited = WaitForCall(limit);
  if (waited == SpoolerWait::Done) {
    std::lock_guard lock(shared_->mutex);
    eventfd_t ended = 0;
    eventfd_read(shared_->done, &ended);
  } else {
    given_up_ = waited;
  }
  return waited;
}

SpoolerWait SpoolerWorker::WaitForCall(std::chrono::milliseconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    switch (WaitUnlessBreak(shared_->done, POLLIN, MillisLeft(deadline))) {
      case WaitResult::Ready: return SpoolerWait::Done;
      case WaitResult::Break: return WaitOutBreakGrace();
      case WaitResult::Resumed:
        deadline = Clock::now() + limit;  // the time stopped is no time the spooler took
        break;
      case WaitResult::TimedOut:
      case WaitResult::Failed: return SpoolerWait::TimedOut;
    }
  }
}

SpoolerWait SpoolerWorker::WaitOutBreakGrace() {
  const Clock::time_point deadline = Clock::now() + kSpoolerBreakGrace;
  pollfd ended{shared_->done, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&ended, 1, MillisLeft(deadline));
  } while (ready < 0 && errno == EINTR);
  return ready > 0 ? SpoolerWait::Done : SpoolerWait::Break;
}

}  // namespace tav
