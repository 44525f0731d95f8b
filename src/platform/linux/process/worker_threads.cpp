// The run's workers on Linux.
#include "platform/linux/process/worker_threads.h"

#include <sched.h>

#include <algorithm>

#include "platform/linux/process/signals_held.h"

namespace tav {

std::size_t CoresAvailable() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

WorkerThreads::WorkerThreads(std::size_t count) : count_(std::max<std::size_t>(count, 1)) {}

WorkerThreads::~WorkerThreads() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::StartThreads() {
  // Must outlive the loop below, as each thread copies the mask in force when it is made.
  const AsynchronousSignalsBlocked blocked;
  threads_.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) threads_.emplace_back([this, i] { Serve(i); });
}

void WorkerThreads::Start(std::function<void(std::size_t)> task) {
  // The workers read task_ without the lock, so it may be replaced only once running_ is back to
  // 0.
  Wait();
  if (threads_.empty()) StartThreads();
  {
    const std::lock_guard lock(mutex_);
    task_ = std::move(task);
    running_ = count_;
    ++round_;
  }
  changed_.notify_all();
}

void WorkerThreads::Wait() {
  std::unique_lock lock(mutex_);
  // Shares changed_ with the workers' own wait, hence notify_all throughout: a single wake-up
  // could reach the wrong waiter.
  changed_.wait(lock, [this] { return running_ == 0; });
}

void WorkerThreads::Serve(std::size_t index) {
  std::size_t served = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closing_ || round_ != served; });
    if (closing_) return;
    // Remembering the round keeps a fast worker from running the same task twice; none is skipped,
    // since Start waits for every worker first.
    served = round_;
    lock.unlock();
    task_(index);
    lock.lock();
    if (--running_ == 0) changed_.notify_all();
  }
}

}  // namespace tav
