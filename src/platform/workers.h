// Threads of one run that do parts of its work side by side, while the run's
// own thread writes what they made, in order.
#pragma once

#include <cstddef>
#include <functional>

namespace tav {

class Workers {
 public:
  Workers() = default;
  virtual ~Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // How many tasks run at once: the threads the run may use, its own
  // thread among them.
  virtual std::size_t Count() const = 0;
  // Runs task(i), for i from 0 to Count() - 1, each on a thread of its own,
  // and returns at once. The task must let no exception out. Signals stay
  // with the run's own thread.
  virtual void Start(std::function<void(std::size_t)> task) = 0;
  // Waits until every task started has returned.
  virtual void Wait() = 0;
};

}  // namespace tav
