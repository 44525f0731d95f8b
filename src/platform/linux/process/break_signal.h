// The break key: Ctrl-C raises SIGINT, whose handler only notes it, and the
// one way the program waits for a descriptor, which the break key ends and
// before which the screen is brought up to date. SIGTERM (kill, a service
// stopping) and SIGHUP (the terminal gone) are breaks too, so that they end
// the run as Ctrl-C does: at the end of a statement, with what was written
// kept; one that the program was started with ignored stays ignored.
//
// The handler is installed without SA_RESTART, so a wait ends when Ctrl-C is
// pressed and the waiting operation can give up at once. A read that never
// has to wait (a device that always has data) checks the note instead. The
// program's continuing after a stop (SIGCONT) is noted too, and ends a wait
// in the same way, so that the console can draw its screen again.
#pragma once

#include <poll.h>

#include <csignal>

#include "platform/linux/process/deadline.h"

namespace tav {

void InstallBreakHandler();

namespace break_note {
// pressed is set by the handler, taken by TakeBreak once it finds a break;
// the listing asks once per source line, so the calls below are inline.
extern volatile std::sig_atomic_t pressed;
extern bool taken;
}  // namespace break_note

// Whether Ctrl-C was pressed since the last TakeBreak; the note stays.
inline bool BreakPending() { return break_note::pressed != 0; }

// Whether Ctrl-C was pressed since the last TakeBreak; the note is cleared.
inline bool TakeBreak() {
  const bool pressed = BreakPending();
  break_note::pressed = 0;
  if (pressed) break_note::taken = true;
  return pressed;
}

// Whether a TakeBreak has found a break. Every break ends the run, so what
// is written from then on (the listing's last block, at its close) waits
// for room only as long as a write that a break cuts short.
inline bool BreakTaken() { return break_note::taken; }

// The exit status of a run that a break ended, as shells give it for the
// signal: 128 plus the number of the last one noted (130 for Ctrl-C, also
// when none was, 143 for SIGTERM, 129 for SIGHUP).
int BreakExitStatus();

// Notes that the program continues after a stop; safe in a signal handler.
void NoteResumed();
// Notes that the window's size has changed, so that a wait under way lets
// the screen follow it; safe in a signal handler.
void NoteWindowChanged();

// What the program does before each wait, so that the screen shows what
// was written last (the current count of the progress line) for as long as
// a source or a destination keeps the program waiting; nullptr for nothing.
void SetBeforeWait(void (*before_wait)());

enum class WaitResult { Ready, TimedOut, Break, Resumed, Failed };

// Waits until fd is ready for events (POLLIN, POLLOUT) or has met its end or
// an error, until the deadline, after what SetBeforeWait gave has run. A
// break noted before or during the wait gives Break, and the note stays; a
// continue after a stop gives Resumed, and that note is cleared: a caller
// that waits on goes on to the same deadline. A change of the window's size
// runs what SetBeforeWait gave again, and the wait goes on. The signals of a
// break, SIGCONT and SIGWINCH are blocked but for the wait itself, so that
// none can slip in between the check and the wait; another signal that cuts
// the wait short resumes it. Each goes on with the time that is left.
WaitResult WaitUnlessBreak(int fd, short events, const Deadline& deadline);

}  // namespace tav
