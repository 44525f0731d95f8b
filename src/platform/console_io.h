// The console the program runs on: the screen, the keyboard, standard input
// and output, the break key and a short pause.
#pragma once

#include <csignal>
#include <cstddef>

#include "platform/console_screen.h"
#include "platform/keys.h"

namespace tav {

// What ReadInputByte gives besides bytes.
constexpr int kInputAtEnd = -1;
constexpr int kInputBreak = -2;
constexpr int kInputClosed = -3;  // standard input is not open

// Which of the standard streams write into a file that the run reads.
struct StreamsIntoSources {
  bool output = false;
  bool error = false;
};

class ConsoleIo {
 public:
  // A console that keeps no note of its own is asked on every line.
  ConsoleIo() : ConsoleIo(kAlwaysAsk) {}
  virtual ~ConsoleIo() = default;
  ConsoleIo(const ConsoleIo&) = delete;
  ConsoleIo& operator=(const ConsoleIo&) = delete;

  // --- Screen ------------------------------------------------------------------
  // The screen, which lives as long as the console.
  virtual ConsoleScreen& Screen() = 0;
  // Whether the screen's output is open: a program started without its
  // standard output has a screen that nothing written to reaches.
  virtual bool ScreenOpen() { return true; }

  // --- Standard input and output ----------------------------------------------
  // Bytes for standard error: a note for the user beside the console's own
  // text. Where standard error is a terminal and so is the screen, they are
  // held until the screen is finished, so that they stand below everything
  // the screen shows and nothing the screen writes covers them.
  virtual void StandardErrorWrite(const char* data, std::size_t size) = 0;
  // What the console writes on a standard stream that is a regular file is
  // held back until the run's sources are known, since that file may turn
  // out to be one of them. Once they are, a stream that writes into one
  // gets nothing more: what it held is dropped, and the screen's text goes
  // to standard error instead while that is free. The rest goes out.
  virtual void SourcesKnown(StreamsIntoSources streams) = 0;
  virtual bool StandardInputRedirected() = 0;
  // One byte of redirected standard input; kInputAtEnd at its end,
  // kInputClosed when the program was started without it, and kInputBreak
  // when the break key ended the wait for it.
  virtual int ReadInputByte() = 0;

  // --- Keyboard (standard input not redirected) ------------------------------
  // Waits for one key, not echoed.
  virtual Key ReadKey() = 0;
  virtual void DiscardTypeAhead() = 0;
  // Whether Ctrl-C has been pressed while no answer was being read, or the
  // program has been asked to end (SIGTERM, SIGHUP), which is a break too.
  virtual bool BreakRequested() = 0;
  // Whether BreakRequested may say yes: a read of the note that a break
  // sets, cheap enough for every source line. While it says no, there is
  // no break to take.
  bool BreakMayBeRequested() const { return *break_note_ != 0; }
  // The exit status of a run that a break ended: 130 after Ctrl-C, 128
  // plus the signal after another that asked the program to end.
  virtual int BreakExitStatus() = 0;
  // A short fixed pause (about a tenth of a second).
  virtual void Pause() = 0;

 protected:
  // break_note: set (nonzero) when a break comes, cleared only by
  // BreakRequested; it lives as long as the console.
  explicit ConsoleIo(const volatile std::sig_atomic_t& break_note) : break_note_(&break_note) {}

 private:
  static constexpr volatile std::sig_atomic_t kAlwaysAsk = 1;

  const volatile std::sig_atomic_t* break_note_;
};

}  // namespace tav
