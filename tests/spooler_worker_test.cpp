// The spooler worker on calls of the test's own, which run until the test
// lets them go, until they are abandoned, or else for a long time: the
// waits that end in time, the give-up, the grace after a break and the wait
// that goes on after a continue.
#include "platform/linux/spooler/spooler_worker.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/host_signals.h"
#include "support/signal_storm.h"

namespace tav::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Long enough that no correct wait comes near it, so that a wait that runs
// into it shows as a wrong answer rather than as a hang.
constexpr milliseconds kLongTime = seconds(20);

// A call that waits until it is let go or abandoned, or until its own time
// has passed, and notes what happened to it.
class FakeCall {
 public:
  explicit FakeCall(milliseconds runs_for = kLongTime) : state_(std::make_shared<State>()) { state_->runs_for = runs_for; }

  std::function<void()> Call() const {
    return [state = state_] {
      std::unique_lock lock(state->mutex);
      state->ran = true;
      state->changed.wait_for(lock, state->runs_for, [&] { return state->let_go || state->abandoned; });
    };
  }
  std::function<void()> Abandon() const {
    return [state = state_] {
      std::lock_guard lock(state->mutex);
      state->abandoned = true;
      state->changed.notify_all();
    };
  }
  void LetGo() const {
    std::lock_guard lock(state_->mutex);
    state_->let_go = true;
    state_->changed.notify_all();
  }
  bool Ran() const {
    std::lock_guard lock(state_->mutex);
    return state_->ran;
  }
  bool Abandoned() const {
    std::lock_guard lock(state_->mutex);
    return state_->abandoned;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    milliseconds runs_for{};
    bool ran = false;
    bool let_go = false;
    bool abandoned = false;
  };
  std::shared_ptr<State> state_;
};

const char* Name(SpoolerWait waited) {
  switch (waited) {
    case SpoolerWait::Done: return "Done";
    case SpoolerWait::Break: return "Break";
    case SpoolerWait::TimedOut: return "TimedOut";
  }
  return "?";
}

// Calls that end in time are done, one after the other; one that throws is
// done too, and the worker goes on.
TEST(SpoolerWorkerTest, CallsThatEndInTimeAreDone) {
  SpoolerWorker worker;
  int order = 0;
  int first = 0;
  int second = 0;
  EXPECT_STREQ(Name(worker.Run([&] { first = ++order; }, {}, Deadline(seconds(30)))), "Done");
  EXPECT_STREQ(Name(worker.Run([] { throw std::runtime_error("a failing call"); }, {}, Deadline(seconds(30)))),
               "Done");
  EXPECT_STREQ(Name(worker.Run([&] { second = ++order; }, {}, Deadline(seconds(30)))), "Done");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

// The thread keeps the signals that a fault raises, so that their handler
// runs, and blocks the rest, which go to the program's own thread.
TEST(SpoolerWorkerTest, ThreadBlocksTheAsynchronousSignalsOnly) {
  SpoolerWorker worker;
  sigset_t mask;
  sigemptyset(&mask);
  ASSERT_STREQ(Name(worker.Run([&] { pthread_sigmask(SIG_SETMASK, nullptr, &mask); }, {}, Deadline(seconds(30)))),
               "Done");
  for (int blocked : {SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGTSTP, SIGWINCH, SIGCHLD, SIGPIPE, SIGQUIT, SIGALRM}) {
    EXPECT_TRUE(sigismember(&mask, blocked)) << strsignal(blocked);
  }
  for (int left : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) EXPECT_FALSE(sigismember(&mask, left)) << strsignal(left);
}

// A call that does not end by its deadline is given up and abandoned.
TEST(SpoolerWorkerTest, CallPastItsDeadlineIsAbandoned) {
  SpoolerWorker worker;
  FakeCall stuck;
  EXPECT_STREQ(Name(worker.Run(stuck.Call(), stuck.Abandon(), Deadline(milliseconds(50)))), "TimedOut");
  EXPECT_TRUE(stuck.Abandoned());
}

// The give-up is noted: a call given up before its turn never runs, and the
// end of a call given up on is no other call's end.
TEST(SpoolerWorkerTest, CallGivenUpOnBeforeItsTurnNeverRuns) {
  SpoolerWorker worker;
  FakeCall stubborn;  // its abandon cannot cut it short
  ASSERT_STREQ(Name(worker.Run(stubborn.Call(), [] {}, Deadline(milliseconds(50)))), "TimedOut");
  FakeCall queued(milliseconds(0));
  EXPECT_STREQ(Name(worker.Run(queued.Call(), queued.Abandon(), Deadline(milliseconds(50)))), "TimedOut");
  FakeCall next(milliseconds(0));
  stubborn.LetGo();
  EXPECT_STREQ(Name(worker.Run(next.Call(), next.Abandon(), Deadline(seconds(30)))), "Done");
  EXPECT_TRUE(next.Ran());
  EXPECT_FALSE(queued.Ran()) << "a call given up on before its turn ran";
}

// After the break key a call has its grace to end, whatever its deadline;
// one that does not end within it is given up as a break. The break stays
// noted for the program.
TEST(SpoolerWorkerTest, BreakLeavesTheCallItsGrace) {
  InstallBreakHandler();
  {
    SpoolerWorker worker(seconds(30));
    FakeCall ending(milliseconds(200));
    raise(SIGINT);
    EXPECT_STREQ(Name(worker.Run(ending.Call(), ending.Abandon(), Deadline(seconds(30)))), "Done");
    EXPECT_FALSE(ending.Abandoned());
    EXPECT_TRUE(BreakPending());
  }
  {
    SpoolerWorker worker(milliseconds(50));
    FakeCall stuck;
    EXPECT_STREQ(Name(worker.Run(stuck.Call(), stuck.Abandon(), Deadline(seconds(30)))), "Break");
    EXPECT_TRUE(stuck.Abandoned());
    EXPECT_TRUE(TakeBreak());
  }
}

// Each continue resumes the wait with the time that is left: a call that
// ends meanwhile is done, and one that does not end is given up at its
// deadline, however many continues come.
TEST(SpoolerWorkerTest, ContinuesResumeTheWaitWithTheTimeLeft) {
  TakeHostSignals();
  SpoolerWorker worker;
  SignalStorm storm(pthread_self(), SIGCONT);
  FakeCall ending(milliseconds(200));
  EXPECT_STREQ(Name(worker.Run(ending.Call(), ending.Abandon(), Deadline(seconds(30)))), "Done");
  FakeCall stuck;
  EXPECT_STREQ(Name(worker.Run(stuck.Call(), stuck.Abandon(), Deadline(milliseconds(200)))), "TimedOut");
  EXPECT_FALSE(storm.Over()) << "the continues stretched the wait";
  EXPECT_TRUE(stuck.Abandoned());
}

}  // namespace
}  // namespace tav::test
