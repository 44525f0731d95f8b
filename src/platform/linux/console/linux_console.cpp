// The console on Linux.
#include "platform/linux/console/linux_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/linux/files/descriptor.h"
#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/host_signals.h"
#include "platform/linux/console/terminal_modes.h"

namespace tav {
namespace {

bool SameTerminal(int fd, int other_fd) {
  struct stat status {};
  struct stat other {};
  return isatty(fd) == 1 && fstat(fd, &status) == 0 && fstat(other_fd, &other) == 0 &&
         status.st_rdev == other.st_rdev;
}

// The console whose screen is finished when the program exits without
// destroying it, or on a fatal signal, and brought up to date before the
// program waits.
LinuxConsole* volatile current_console = nullptr;

}  // namespace

LinuxConsole::LinuxConsole(int keyboard_fd, int screen_fd, int error_fd, ScreenForm form)
    : ConsoleIo(break_note::pressed),
      keyboard_(keyboard_fd),
      screen_(OpenScreen(screen_fd, form, error_fd)),
      error_fd_(error_fd),
      errors_(error_fd, RegularFileIdentity(error_fd) ? GatheredOutput::Start::Held : GatheredOutput::Start::Writing),
      errors_held_(screen_->IsTerminal() && isatty(error_fd) == 1),
      screen_open_(OpenFor(screen_fd, true)),
      echo_on_screen_(screen_->IsTerminal() && SameTerminal(keyboard_fd, screen_fd)) {
  TakeHostSignals();
  static const bool finish_arranged = std::atexit(FinishScreen) == 0;
  (void)finish_arranged;
  current_console = this;
  SetFatalSignalOutput(FinishScreenAsItStands);
  SetBeforeWait(ShowHeldBack);
  SetScreenActions(PrepareForStop, NoteContinued, NoteWindowChange);
}

LinuxConsole::~LinuxConsole() {
  if (current_console != this) return;
  FinishScreen();
  current_console = nullptr;
}

void LinuxConsole::FinishScreen() {
  if (LinuxConsole* console = current_console) console->screen_->Flush();
  FinishScreenAsItStands();
}

// What standard error holds goes out below the finished screen.
void LinuxConsole::FinishScreenAsItStands() {
  if (LinuxConsole* console = current_console) {
    console->screen_->Finish();
    console->errors_.Release();
    console->errors_.WriteOut();
  }
}

void LinuxConsole::ShowHeldBack() {
  if (LinuxConsole* console = current_console) console->screen_->ShowHeldBack();
}

bool LinuxConsole::PrepareForStop() {
  LinuxConsole* console = current_console;
  return console == nullptr || console->screen_->PrepareForStop();
}

void LinuxConsole::NoteContinued() {
  if (LinuxConsole* console = current_console) console->screen_->NoteContinued();
}

void LinuxConsole::NoteWindowChange() {
  if (LinuxConsole* console = current_console) console->screen_->NoteWindowChange();
}

// Elsewhere than on the screen's terminal the screen's text so far goes out
// first, so that a file or pipe both are sent to keeps them in order.
void LinuxConsole::StandardErrorWrite(const char* data, std::size_t size) {
  errors_.Append(data, size);
  if (errors_held_) return;
  screen_->MakeWayForErrors();
  errors_.WriteOut();
}

// The screen's text diverted from a source goes where the notes go, unless
// that is a source too.
void LinuxConsole::SourcesKnown(StreamsIntoSources streams) {
  screen_->SourcesKnown(streams.output, streams.error ? -1 : error_fd_);
  errors_.SourcesKnown(streams.error, -1);
  if (errors_held_) return;
  screen_->MakeWayForErrors();
  errors_.WriteOut();
}

int LinuxConsole::ReadInputByte() {
  screen_->Flush();
  return keyboard_.ReadByte();
}

Key LinuxConsole::ReadKey() {
  screen_->Flush();
  return keyboard_.ReadKey();
}

void LinuxConsole::Pause() {
  screen_->Flush();
  timespec tenth{0, 100 * 1000 * 1000};
  nanosleep(&tenth, nullptr);
}

Condition LinuxConsole::ReadConsoleInput(char* buffer, std::size_t size, std::size_t& got) {
  screen_->Flush();
  const Condition read = keyboard_.ReadSome(buffer, size, got);
  if (got > 0 && echo_on_screen_ && keyboard_.EchoesTyping()) screen_->FollowEcho(buffer, got);
  return read;
}

}  // namespace tav
