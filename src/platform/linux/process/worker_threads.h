// The run's workers on Linux: a pool of threads, one for each core the
// process may run on unless told otherwise, made at the first task and
// joined when the pool goes. Every asynchronous signal is blocked on them,
// so that the break and the other signals reach the run's own thread
// alone; a fault's signal stays with the thread that makes it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/workers.h"

namespace tav {

// The cores the process may run on (its affinity, as taskset sets it), at
// least 1.
std::size_t CoresAvailable();

class WorkerThreads final : public Workers {
 public:
  explicit WorkerThreads(std::size_t count = CoresAvailable());
  ~WorkerThreads() override;

  std::size_t Count() const override { return count_; }
  void Start(std::function<void(std::size_t)> task) override;
  void Wait() override;

 private:
  void StartThreads();
  void Serve(std::size_t index);

  const std::size_t count_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void(std::size_t)> task_;
  std::size_t round_ = 0;    // counts the tasks started
  std::size_t running_ = 0;  // threads still in the current task
  bool closing_ = false;
};

}  // namespace tav
