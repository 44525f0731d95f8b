// A thread of its own for the calls that wait on the print spooler, so that
// the program waits on the spooler no longer than it chooses: the break key
// ends a wait, and so does a call that takes longer than its time limit.
// libcups' own waits cannot be cut short (some are fixed polls that go on
// through signals), so the call is left to run on while the program goes on.
//
// A call given up on runs to its end on that thread, which then ends by
// itself. So a call owns everything it uses (what it captures), and a worker
// that gave up on a call takes no further one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace tav {

enum class SpoolerWait : std::uint8_t {
  Done,      // the call returned
  Break,     // the break key was pressed, and the call did not end soon after
  TimedOut,  // the call took longer than its limit, or no thread could run it
};

// After the break key, a call still has this long to end, so that an
// exchange with a spooler that answers is never cut in its middle.
constexpr std::chrono::milliseconds kSpoolerBreakGrace{500};

class SpoolerWorker {
 public:
  SpoolerWorker();
  // Ends the thread, or leaves it to end after the call it was given up on.
  ~SpoolerWorker();
  SpoolerWorker(const SpoolerWorker&) = delete;
  SpoolerWorker& operator=(const SpoolerWorker&) = delete;

  // Runs call on the thread and waits until it returns, for at most limit;
  // the time the program is stopped (Ctrl-Z) does not count. Once a call
  // has been given up on, every Run gives what that one gave, at once.
  SpoolerWait Run(std::function<void()> call, std::chrono::milliseconds limit);

 private:
  struct Shared;

  SpoolerWait WaitForCall(std::chrono::milliseconds limit);
  SpoolerWait WaitOutBreakGrace();

  std::shared_ptr<Shared> shared_;  // also held by the thread
  std::thread thread_;
  SpoolerWait given_up_ = SpoolerWait::Done;
};

}  // namespace tav
