// The host's signals as the program takes them.
//
// Ctrl-C (SIGINT) is the break key, only noted (break_signal.h). A write to
// a pipe or FIFO that nobody reads any more, or past the file size limit,
// must fail with an error that the channel reports (EPIPE, EFBIG) instead of
// killing the program, so SIGPIPE and SIGXFSZ are ignored. On the stop
// signal (SIGTSTP, Ctrl-Z) the terminal gets the settings the shell gave it
// back before the program stops; on continuing (SIGCONT) it gets the
// program's own settings again, and the continue is noted, so that the
// console shows the answer being typed again.
#pragma once

namespace tav {

// Sets all of this up; calling it again changes nothing.
void TakeHostSignals();

}  // namespace tav
