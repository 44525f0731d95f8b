// The break key: Ctrl-C raises SIGINT, whose handler only notes it.
//
// The handler is installed without SA_RESTART, so a wait for a key ends when
// Ctrl-C is pressed and the reader can report the break at once.
#pragma once

#include <csignal>

namespace tav {

void InstallBreakHandler();

// Whether Ctrl-C was pressed since the last TakeBreak; the note stays.
bool BreakPending();

// Whether Ctrl-C was pressed since the last TakeBreak; the note is cleared.
bool TakeBreak();

}  // namespace tav
