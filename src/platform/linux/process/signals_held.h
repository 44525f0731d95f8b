// Signals held back while a step runs that they must not cut into, and let
// in again when the step is done; and every asynchronous signal held back
// while a thread is made, so that the thread, which takes the mask as its
// own, leaves them to the run's own thread.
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

// The signals a fault raises in the thread that makes it: left to that
// thread, so that their handler runs (and gives the terminal back).
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

class AsynchronousSignalsBlocked {
 public:
  AsynchronousSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (int signal_number : kFaultSignals) sigdelset(&blocked, signal_number);
    pthread_sigmask(SIG_SETMASK, &blocked, &before_);
  }
  ~AsynchronousSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AsynchronousSignalsBlocked(const AsynchronousSignalsBlocked&) = delete;
  AsynchronousSignalsBlocked& operator=(const AsynchronousSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace tav
