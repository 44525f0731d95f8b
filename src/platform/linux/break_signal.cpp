// The break key: Ctrl-C raises SIGINT, whose handler only notes it.
#include "platform/linux/break_signal.h"

namespace tav {
namespace {

volatile std::sig_atomic_t break_pressed = 0;

void NoteBreak(int) { break_pressed = 1; }

}  // namespace

void InstallBreakHandler() {
  struct sigaction action {};
  action.sa_handler = NoteBreak;
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool BreakPending() { return break_pressed != 0; }

bool TakeBreak() {
  bool pressed = break_pressed != 0;
  break_pressed = 0;
  return pressed;
}

}  // namespace tav
