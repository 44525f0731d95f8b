// The one thread that runs the calls which wait on the print spooler, owned
// by the platform (as a lookup and every job of the run share it) and
// joined when the platform goes.
//
// The program waits for a call no longer than it chooses: until the call's
// deadline, or, once the break key is pressed, for a short grace. libcups'
// own waits cannot be cut short from outside, so a call that the program
// gives up on is abandoned instead: its abandon action (which shuts the
// call's connections) makes it end soon, with a failure, while the program
// goes on. libcups may connect again after a failure, so the action is
// taken again every tenth of a second, while the program waits on the
// worker, until the call has ended. So a call owns everything it uses (what
// it captures), and every call ends within its own bound; nothing is left
// running when the thread is joined.
//
// The thread blocks every asynchronous signal, so that the break key, a
// stop, a resize and the rest reach the program's own thread and end its
// waits, but not those that a fault raises (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS, SIGABRT), so that a crash inside libcups still
// reaches the handler that gives the terminal back. No exception leaves a
// call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/linux/process/deadline.h"

namespace tav {

enum class SpoolerWait : std::uint8_t {
  Done,      // the call returned
  Break,     // the break key was pressed, and the call did not end within the grace
  TimedOut,  // the call did not end by its deadline, or no thread could run it
};

// After the break key, a call still has this long to end, so that an
// exchange with a spooler that answers is never cut in its middle.
constexpr std::chrono::milliseconds kSpoolerBreakGrace{500};

class SpoolerWorker {
 public:
  // The thread starts with the first call.
  explicit SpoolerWorker(std::chrono::milliseconds break_grace = kSpoolerBreakGrace);
  // Waits for the call still running, if any (one given up on has been
  // abandoned), and joins the thread.
  ~SpoolerWorker();
  SpoolerWorker(const SpoolerWorker&) = delete;
  SpoolerWorker& operator=(const SpoolerWorker&) = delete;

  // Runs call on the thread, after the calls before it, and waits until it
  // returns, at most until the deadline, or for the grace once the break key
  // is pressed; a continue after a stop goes on waiting for the same
  // deadline. A call given up on is noted as such: one that has not started
  // never runs, and one that runs is abandoned (abandon is called on this
  // thread, again and again until the call ends, and must be safe to call
  // while call runs or after it has returned).
  SpoolerWait Run(std::function<void()> call, std::function<void()> abandon, const Deadline& deadline);

 private:
  struct Shared;
  struct Entry;

  SpoolerWait WaitFor(const std::shared_ptr<Entry>& entry, const Deadline& deadline);
  bool Ended(const Entry& entry);
  SpoolerWait GiveUp(const std::shared_ptr<Entry>& entry, SpoolerWait why);
  void AbandonAgain();
  bool StartThread();

  std::chrono::milliseconds break_grace_;
  std::shared_ptr<Shared> shared_;  // also held by the thread
  std::thread thread_;
};

}  // namespace tav
