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

LinuxConsole::LinuxConsole() : terminal_(STDIN_FILENO, STDOUT_FILENO) {
  TakeHostSignals();
  static const bool finish_arranged = std::atexit(FinishScreen) == 0;
  (void)finish_arranged;
  console_to_finish = this;
  SetFatalSignalOutput(FinishScreen);
}

LinuxConsole::~LinuxConsole() {
  if (console_to_finish == this) console_to_finish = nullptr;
}

void LinuxConsole::FinishScreen() {
  if (LinuxConsole* console = console_to_finish) console->terminal_.FinishScreen();
}

bool LinuxConsole::BreakRequested() {
  terminal_.ListenForBreak();
  return TakeBreak();
}

}  // namespace tav
