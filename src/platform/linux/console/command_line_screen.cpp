// The console of a command-line run.
#include "platform/linux/console/command_line_screen.h"

namespace tav {

CommandLineScreen::CommandLineScreen(int screen_fd, int status_fd) : screen_(OpenScreen(screen_fd)) {
  if (status_fd >= 0) status_.emplace(status_fd);
}

void CommandLineScreen::MakeWayForErrors() {
  screen_->MakeWayForErrors();
  if (status_) status_->Erase();
}

void CommandLineScreen::ShowHeldBack() {
  screen_->ShowHeldBack();
  if (status_) status_->DrawPending();
}

void CommandLineScreen::Finish() {
  if (status_) status_->Erase();
  screen_->Finish();
}

// The shell's lines come where the progress line stood.
bool CommandLineScreen::PrepareForStop() {
  if (status_) status_->Erase();
  return screen_->PrepareForStop();
}

void CommandLineScreen::NoteWindowChange() {
  screen_->NoteWindowChange();
  if (status_) status_->NoteWindowChange();
}

}  // namespace tav
