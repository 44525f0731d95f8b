// Terminal settings that the program changes, put back on every way out.
//
// Before the program changes a terminal's settings (raw keys, a raw printer
// or serial line) it saves them here. They are put back when the handle is
// done with, and also at exit and on the fatal signals (SIGQUIT, SIGABRT,
// SIGSEGV, ...), after which the signal takes its default action, and for
// as long as the program is stopped.
#pragma once

#include <termios.h>

namespace tav {

// Saves the current settings of a terminal; false when fd is no terminal or
// no slot is free (then the settings must not be changed).
bool SaveTerminalMode(int fd);

// Sets the program's own settings on a terminal whose settings were saved;
// they are set again when the program continues after a stop. Returns 0, or
// the errno of what failed.
int SetTerminalMode(int fd, const termios& mode);

// Saves the current settings of a terminal and sets new ones; the old ones
// come back when RestoreTerminalMode is called for fd. Returns 0, or the
// errno of what failed, and then the settings are as they were.
int ReplaceTerminalMode(int fd, const termios& mode);

// Puts back the settings saved for fd, if any, and forgets them.
void RestoreTerminalMode(int fd);

// Puts back every saved setting, the latest first. Safe in a signal handler.
void RestoreAllTerminalModes();

// The function that writes out the screen's last output when a fatal
// signal comes, before the settings are put back; nullptr for none. It must
// be safe in a signal handler. The fatal signals are caught from here on.
void SetFatalSignalOutput(void (*write_out)());

// While the program is stopped (job control), the terminal it runs on is
// the shell's: the saved settings of that terminal are put back, the latest
// first, and stay saved; once it continues in the foreground its own
// settings are set again. Both are safe in a signal handler; other terminals
// (a printer's, a serial line's) keep the program's settings throughout.
void HandTerminalToShell();
void TakeTerminalBack();

}  // namespace tav
