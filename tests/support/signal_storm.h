// A signal sent to one thread again and again, as a program that is resized,
// or stopped and continued, over and over gets it: every millisecond, for
// up to ten seconds, far longer than any wait a test makes under it, so
// that a wait that it stretches shows by ending after the storm.
#pragma once

#include <pthread.h>

#include <atomic>
#include <thread>

namespace tav::test {

class SignalStorm {
 public:
  SignalStorm(pthread_t target, int signal_number);
  ~SignalStorm();
  SignalStorm(const SignalStorm&) = delete;
  SignalStorm& operator=(const SignalStorm&) = delete;

  // Whether the storm has run its course.
  bool Over() const { return over_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> over_{false};
  std::thread sender_;
};

}  // namespace tav::test
