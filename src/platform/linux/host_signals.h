// The host's signals as the program takes them.
//
// Ctrl-C (SIGINT) is the break key, only noted (break_signal.h). A write to
// a pipe or FIFO that nobody reads any more, or past the file size limit,
// must fail with an error that the channel reports (EPIPE, EFBIG) instead of
// killing the program, so SIGPIPE and SIGXFSZ are ignored. On the stop
// signal (SIGTSTP, Ctrl-Z) the console is made ready for the shell's lines
// and the terminal gets the settings the shell gave it back before the
// program stops; on continuing (SIGCONT) it gets the program's own settings
// again, and the console is told, so that it draws its screen again. A
// change of the window's size (SIGWINCH) is noted for the console.
#pragma once

namespace tav {

// Sets all of this up; calling it again changes nothing.
void TakeHostSignals();

// What the console does around a stop, both called in a signal handler:
// before_stop, before the terminal goes back to the shell, gives false when
// the console is in the middle of a call and calls StopProgram itself once
// it is done (the program then does not stop yet); after_continue, once the
// program goes on after a stop.
void SetStopActions(bool (*before_stop)(), void (*after_continue)());

// Stops the program as Ctrl-Z does during the listing; it goes on here once
// continued.
void StopProgram();

// Whether the window's size has changed since the last call.
bool TakeWindowChange();

}  // namespace tav
