// Terminal settings that the program changes, put back on every way out.
#include "platform/linux/console/terminal_modes.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/linux/process/signals_held.h"

namespace tav {
namespace {

struct SavedMode {
  volatile std::sig_atomic_t in_use = 0;
  int fd = -1;
  unsigned long saved_order = 0;  // later saves have higher numbers
  termios mode{};                 // as found
  volatile std::sig_atomic_t has_own = 0;
  termios own{};                  // as the program set it last
};

// A fixed table, so that a signal handler can walk it without allocating.
std::array<SavedMode, 16> saved_modes;
unsigned long saves_so_far = 0;
void (*volatile fatal_signal_output)() = nullptr;

// The slot saved last, among those in use (for one fd, or any fd when fd < 0).
SavedMode* LatestSaved(int fd) {
  SavedMode* latest = nullptr;
  for (SavedMode& slot : saved_modes) {
    if (!slot.in_use || (fd >= 0 && slot.fd != fd)) continue;
    if (latest == nullptr || slot.saved_order > latest->saved_order) latest = &slot;
  }
  return latest;
}

void PutBack(SavedMode& slot) {
  tcsetattr(slot.fd, TCSANOW, &slot.mode);
  slot.in_use = 0;
}

// Visits the slots in use in the order they were saved, or the latest first.
template <typename Visit>
void ForEachSaved(bool latest_first, Visit visit) {
  auto before = [latest_first](unsigned long a, unsigned long b) { return latest_first ? a > b : a < b; };
  SavedMode* last_visited = nullptr;
  for (;;) {
    SavedMode* next = nullptr;
    for (SavedMode& slot : saved_modes) {
      if (!slot.in_use || (last_visited != nullptr && !before(last_visited->saved_order, slot.saved_order))) continue;
      if (next == nullptr || before(slot.saved_order, next->saved_order)) next = &slot;
    }
    if (next == nullptr) return;
    visit(*next);
    last_visited = next;
  }
}

// Whether fd is the terminal that the program's job runs in the foreground
// of: the one the shell handed over, and takes back while the job is stopped.
bool InForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// SIGPIPE and SIGXFSZ are not among them: the program ignores them; nor are
// SIGTERM and SIGHUP, which end the run as the break key does.
constexpr std::array<int, 7> kFatalSignals = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGXCPU};

void RestoreAndRaise(int signal_number) {
  if (fatal_signal_output != nullptr) fatal_signal_output();
  RestoreAllTerminalModes();
  std::raise(signal_number);  // the handler was reset to the default on entry
}

// Takes fatal signals whose action is still the default; a handler someone
// else installed (a debugger's, a sanitizer's) is left alone.
void CatchFatalSignals() {
  for (int signal_number : kFatalSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RestoreAndRaise;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

void ArrangeRestoreOnExit() {
  static const bool arranged = [] {
    std::atexit(RestoreAllTerminalModes);
    CatchFatalSignals();
    return true;
  }();
  (void)arranged;
}

}  // namespace

bool SaveTerminalMode(int fd) {
  for (SavedMode& slot : saved_modes) {
    if (slot.in_use) continue;
    if (tcgetattr(fd, &slot.mode) != 0) return false;
    slot.fd = fd;
    slot.saved_order = ++saves_so_far;
    slot.has_own = 0;
    ArrangeRestoreOnExit();
    slot.in_use = 1;
    return true;
  }
  return false;
}

int SetTerminalMode(int fd, const termios& mode) {
  SavedMode* slot = LatestSaved(fd);
  if (slot == nullptr) return EIO;
  const SignalsHeld job_control({SIGTSTP, SIGCONT});
  int error = tcsetattr(fd, TCSANOW, &mode) == 0 ? 0 : errno;
  if (error == 0) {
    slot->own = mode;
    slot->has_own = 1;
  }
  return error;
}

int ReplaceTerminalMode(int fd, const termios& mode) {
  if (!SaveTerminalMode(fd)) return EIO;
  int error = SetTerminalMode(fd, mode);
  if (error != 0) RestoreTerminalMode(fd);
  return error;
}

void RestoreTerminalMode(int fd) {
  if (fd < 0) return;
  if (SavedMode* slot = LatestSaved(fd)) PutBack(*slot);
}

void RestoreAllTerminalModes() {
  while (SavedMode* slot = LatestSaved(-1)) PutBack(*slot);
}

void SetFatalSignalOutput(void (*write_out)()) {
  fatal_signal_output = write_out;
  ArrangeRestoreOnExit();
}

void HandTerminalToShell() {
  ForEachSaved(true, [](SavedMode& slot) {
    if (InForeground(slot.fd)) tcsetattr(slot.fd, TCSANOW, &slot.mode);
  });
}

void TakeTerminalBack() {
  ForEachSaved(false, [](SavedMode& slot) {
    if (slot.has_own && InForeground(slot.fd)) tcsetattr(slot.fd, TCSANOW, &slot.own);
  });
}

}  // namespace tav
