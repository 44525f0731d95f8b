// Signals held back while a step runs that they must not cut into, and let
// in again when the step is done.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace tav {

class SignalsHeld {
 public:
  SignalsHeld(std::initializer_list<int> signals) {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : signals) sigaddset(&held, signal_number);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  // The mask from before, which a wait may let in while it waits.
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

}  // namespace tav
