// The break key: Ctrl-C raises SIGINT, whose handler only notes it, and the
// one way the program waits for a descriptor, which the break key ends.
//
// The handler is installed without SA_RESTART, so a wait ends when Ctrl-C is
// pressed and the waiting operation can give up at once. A read that never
// has to wait (a device that always has data) checks the note instead.
#pragma once

#include <poll.h>

#include <csignal>

namespace tav {

void InstallBreakHandler();

// Whether Ctrl-C was pressed since the last TakeBreak; the note stays.
bool BreakPending();

// Whether Ctrl-C was pressed since the last TakeBreak; the note is cleared.
bool TakeBreak();

constexpr int kWaitForever = -1;

enum class WaitResult { Ready, TimedOut, Break, Failed };

// Waits until fd is ready for events (POLLIN, POLLOUT) or has met its end or
// an error, for at most timeout_ms (kWaitForever: no limit). A break noted
// before or during the wait gives Break, and the note stays. SIGINT is
// blocked but for the wait itself, so a Ctrl-C can never slip in between the
// check and the wait; another signal that cuts the wait short restarts it.
WaitResult WaitUnlessBreak(int fd, short events, int timeout_ms);

}  // namespace tav
