// The console on Linux.
#include "platform/linux/linux_console.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/linux/break_signal.h"
#include "platform/linux/host_signals.h"
#include "platform/linux/terminal_modes.h"

namespace tav {
namespace {

// The console whose screen is finished when the program exits without
// destroying it, or on a fatal signal.
LinuxConsole* volatile console_to_finish = nullptr;

}  // namespace

LinuxConsole::LinuxConsole()
    : terminal_(STDIN_FILENO, STDOUT_FILENO),
      errors_(STDERR_FILENO),
      errors_held_(terminal_.OutputIsTerminal() && isatty(STDERR_FILENO) == 1) {
  TakeHostSignals();
  static const bool finish_arranged = std::atexit(FinishScreen) == 0;
  (void)finish_arranged;
  console_to_finish = this;
  SetFatalSignalOutput(FinishScreen);
}

LinuxConsole::~LinuxConsole() {
  if (console_to_finish != this) return;
  FinishScreen();
  console_to_finish = nullptr;
}

// What standard error holds goes out below the finished screen.
void LinuxConsole::FinishScreen() {
  if (LinuxConsole* console = console_to_finish) {
    console->terminal_.FinishScreen();
    console->errors_.WriteOut();
  }
}

// Elsewhere than on the screen's terminal the screen's text so far goes out
// first, so that a file or pipe both are sent to keeps them in order.
void LinuxConsole::StandardErrorWrite(const char* data, std::size_t size) {
  errors_.Append(data, size);
  if (errors_held_) return;
  terminal_.Flush();
  errors_.WriteOut();
}

bool LinuxConsole::BreakRequested() {
  terminal_.ListenForBreak();
  return TakeBreak();
}

}  // namespace tav
