// The host's signals as the program takes them.
//
// Ctrl-C (SIGINT) is the break key, only noted (break_signal.h). A write to
// a pipe or FIFO that nobody reads any more, or past the file size limit,
// must fail with an error that the channel reports (EPIPE, EFBIG) instead of
// killing the program, so SIGPIPE and SIGXFSZ are ignored. On the stop
// signal (SIGTSTP, Ctrl-Z) the console is made ready for the shell's lines
// and the terminal gets the settings the shell gave it back before the
// program stops; on continuing (SIGCONT) it gets the program's own settings
// again, and the console is told, so that it draws its screen again. The
// console is told of a change of the window's size (SIGWINCH) too, and so is
// a wait under way, so that the screen follows the new size at once. The
// time spent stopped is counted, so that it does not count against a wait.
#pragma once

#include <chrono>

namespace tav {

// Sets all of this up; calling it again changes nothing.
void TakeHostSignals();

// What the console's screen does on these signals, each called in a signal
// handler: before_stop, before the terminal goes back to the shell, gives
// false when the screen is in the middle of a call and calls StopProgram
// itself once it is done (the program then does not stop yet);
// after_continue, once the program goes on after a stop; window_changed,
// when the window's size has changed.
void SetScreenActions(bool (*before_stop)(), void (*after_continue)(), void (*window_changed)());

// Stops the program as Ctrl-Z does during the listing; it goes on here once
// continued.
void StopProgram();

// All the time the program has spent stopped by the stop signal so far.
std::chrono::nanoseconds TimeStopped();

}  // namespace tav
