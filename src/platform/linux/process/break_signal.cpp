// The break key: Ctrl-C raises SIGINT, whose handler only notes it; SIGTERM
// and SIGHUP are noted the same way.
#include "platform/linux/process/break_signal.h"

#include <cerrno>
#include <ctime>
#include <optional>

#include "platform/linux/process/signals_held.h"

namespace tav {

volatile std::sig_atomic_t break_note::pressed = 0;
bool break_note::taken = false;

namespace {

volatile std::sig_atomic_t break_signal = SIGINT;  // the last signal noted as a break
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t window_changed = 0;
void (*before_wait_action)() = nullptr;

void NoteBreak(int signal_number) {
  break_signal = signal_number;
  break_note::pressed = 1;
}

void CatchAsBreak(int signal_number) {
  struct sigaction action {};
  action.sa_handler = NoteBreak;
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// A signal that the program was started with ignored, as nohup does with
// SIGHUP, stays ignored.
bool IgnoredFromTheStart(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void InstallBreakHandler() {
  CatchAsBreak(SIGINT);
  for (int signal_number : {SIGTERM, SIGHUP}) {
    if (!IgnoredFromTheStart(signal_number)) CatchAsBreak(signal_number);
  }
}

int BreakExitStatus() { return 128 + break_signal; }

void NoteResumed() { resumed = 1; }

void NoteWindowChanged() { window_changed = 1; }

void SetBeforeWait(void (*before_wait)()) { before_wait_action = before_wait; }

namespace {

// The wait with the signals held but for the wait itself; nothing when the
// window's size changed first.
std::optional<WaitResult> WaitHeld(int fd, short events, const Deadline& deadline, const SignalsHeld& noted) {
  for (;;) {
    if (BreakPending()) return WaitResult::Break;
    if (resumed) {
      resumed = 0;
      return WaitResult::Resumed;
    }
    if (window_changed) return std::nullopt;
    pollfd watched{fd, events, 0};
    const int left_ms = deadline.MillisLeft();
    const timespec left{left_ms / 1000, (left_ms % 1000) * 1000000L};
    int ready = ppoll(&watched, 1, left_ms < 0 ? nullptr : &left, &noted.before());
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 ? WaitResult::Ready : ready == 0 ? WaitResult::TimedOut : WaitResult::Failed;
  }
}

}  // namespace

WaitResult WaitUnlessBreak(int fd, short events, const Deadline& deadline) {
  for (;;) {
    window_changed = 0;
    if (before_wait_action != nullptr) before_wait_action();
    const SignalsHeld noted({SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGWINCH});
    if (const std::optional<WaitResult> result = WaitHeld(fd, events, deadline, noted)) return *result;
  }
}

}  // namespace tav
