// The host's signals as the program takes them.
#include "platform/linux/process/host_signals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/linux/process/break_signal.h"
#include "platform/linux/console/terminal_modes.h"

namespace tav {
namespace {

bool (*volatile before_stop_action)() = nullptr;
void (*volatile after_continue_action)() = nullptr;
void (*volatile window_changed_action)() = nullptr;

// In nanoseconds, so that the handler that counts it stays lock-free.
std::atomic<long long> nanoseconds_stopped{0};
static_assert(std::atomic<long long>::is_always_lock_free);

// The monotonic clock, read in a way that is safe in a signal handler.
long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void TellContinued() {
  if (void (*after_continue)() = after_continue_action) after_continue();
}

void Continued(int) {
  int saved_errno = errno;
  TakeTerminalBack();
  NoteResumed();
  TellContinued();
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// The terminal goes back to the shell's settings, then the stop takes its
// default action; the program goes on here once it is continued.
void Stop(int signal_number) {
  int saved_errno = errno;
  bool (*before_stop)() = before_stop_action;
  if (before_stop != nullptr && !before_stop()) {
    errno = saved_errno;
    return;
  }
  HandTerminalToShell();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);  // held until it is let through below
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  const long long stopped_at = MonotonicNanoseconds();
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  nanoseconds_stopped.fetch_add(MonotonicNanoseconds() - stopped_at, std::memory_order_relaxed);
  Install(signal_number, Stop);
  TakeTerminalBack();  // also when the stop was not carried out (an orphaned job)
  TellContinued();
  errno = saved_errno;
}

void WindowChanged(int) {
  if (void (*window_changed)() = window_changed_action) window_changed();
  NoteWindowChanged();
}

}  // namespace

void TakeHostSignals() {
  InstallBreakHandler();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  Install(SIGTSTP, Stop);
  Install(SIGCONT, Continued);
  Install(SIGWINCH, WindowChanged);
}

void SetScreenActions(bool (*before_stop)(), void (*after_continue)(), void (*window_changed)()) {
  before_stop_action = before_stop;
  after_continue_action = after_continue;
  window_changed_action = window_changed;
}

void StopProgram() { std::raise(SIGTSTP); }

std::chrono::nanoseconds TimeStopped() {
  return std::chrono::nanoseconds(nanoseconds_stopped.load(std::memory_order_relaxed));
}

}  // namespace tav
