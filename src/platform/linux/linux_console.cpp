// The console on Linux.
#include "platform/linux/linux_console.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/linux/break_signal.h"

namespace tav {
namespace {

// The console whose screen output is written out when the program exits
// without destroying it.
LinuxConsole* console_to_flush = nullptr;

}  // namespace

LinuxConsole::LinuxConsole() : terminal_(STDIN_FILENO, STDOUT_FILENO) {
  InstallBreakHandler();
  static const bool flush_arranged = std::atexit(FlushAtExit) == 0;
  (void)flush_arranged;
  console_to_flush = this;
}

LinuxConsole::~LinuxConsole() {
  if (console_to_flush == this) console_to_flush = nullptr;
}

void LinuxConsole::FlushAtExit() {
  if (console_to_flush != nullptr) console_to_flush->terminal_.Flush();
}

bool LinuxConsole::BreakRequested() {
  terminal_.ListenForBreak();
  return TakeBreak();
}

}  // namespace tav
