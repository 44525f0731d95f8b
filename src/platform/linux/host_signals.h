// The host's signals as the program takes them.
//
// Ctrl-C (SIGINT) is the break key, only noted (break_signal.h). A write to
// a pipe or FIFO that nobody reads any more, or past the file size limit,
// must fail with an error that the channel reports (EPIPE, EFBIG) instead of
// killing the program, so SIGPIPE and SIGXFSZ are ignored.
#pragma once

namespace tav {

// Sets all of this up; calling it again changes nothing.
void TakeHostSignals();

}  // namespace tav
