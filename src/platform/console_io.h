// The console the program runs on: the screen, the keyboard, standard input
// and output, the break key and a short pause.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

#include "platform/keys.h"

namespace tav {

// What ReadInputByte gives besides bytes.
constexpr int kInputAtEnd = -1;
constexpr int kInputBreak = -2;
constexpr int kInputClosed = -3;  // standard input is not open

class ConsoleIo {
 public:
  // A console that keeps no note of its own is asked on every line.
  ConsoleIo() : ConsoleIo(kAlwaysAsk) {}
  virtual ~ConsoleIo() = default;
  ConsoleIo(const ConsoleIo&) = delete;
  ConsoleIo& operator=(const ConsoleIo&) = delete;

  // --- Screen ------------------------------------------------------------------
  // Writes at the cursor. Printable codes show and move the cursor on,
  // wrapping before a character written past the last column; 7 beeps, 9 tabs
  // to the next multiple of 8, 10 and 13 go to column 1 of the next row, 11
  // homes, 12 clears and homes, 28 to 31 move right, left, up and down; other
  // codes below 32 and codes from 128 show as their glyphs. With standard
  // output redirected the bytes go there, each CR and each LF as CR LF.
  virtual void ScreenWrite(const char* data, std::size_t size) = 0;
  // The progress line, printable ASCII followed by CR LF: cursor to row 1,
  // column 1 (nothing is erased), the text as ScreenWrite shows it, and the
  // end of the line, so that the cursor waits at column 1 of row 2. The
  // screen may hold an update back until a later one replaces it, as long as
  // what it shows whenever other output comes, and at the end, is the same.
  // With standard output redirected the line goes out as it is.
  virtual void ShowProgressLine(const char* line, std::size_t size) = 0;
  // Progress lines one after the other, as ShowProgressLine shows each in
  // turn.
  virtual void ShowProgressLines(const char* lines, std::size_t size) {
    const std::string_view all(lines, size);
    for (std::size_t start = 0, end; start < size; start = end) {
      end = all.find("\r\n", start);
      end = end == std::string_view::npos ? size : end + 2;
      ShowProgressLine(lines + start, end - start);
    }
  }
  // Whether every progress line stays in what the screen writes (standard
  // output redirected), so that each must be shown; otherwise the last of
  // several in a row is all that counts.
  virtual bool KeepsEveryProgressLine() { return true; }
  virtual int ScreenWidth() = 0;
  // Whether the screen's output is open: a program started without its
  // standard output has a screen that nothing written to reaches.
  virtual bool ScreenOpen() { return true; }
  // The cursor's column, counted from 0.
  virtual int CursorColumn() = 0;
  // The direct console output, which the CONS: device writes by: CR and LF
  // act as carriage return and line feed, and the column the screen keeps
  // stays as it is. Redirected, the bytes go out as they are.
  virtual void ConsoleDeviceWrite(const char* data, std::size_t size) = 0;

  // --- Standard input and output ----------------------------------------------
  // Bytes written straight to the screen's standard output, in order with
  // the screen's other output (the beep, the default report).
  virtual void StandardOutputWrite(const char* data, std::size_t size) = 0;
  // Bytes for standard error: a note for the user beside the console's own
  // text. Where standard error is a terminal and so is the screen, they are
  // held until the screen is finished, so that they stand below everything
  // the screen shows and nothing the screen writes covers them.
  virtual void StandardErrorWrite(const char* data, std::size_t size) = 0;
  virtual bool StandardInputRedirected() = 0;
  virtual bool StandardOutputRedirected() = 0;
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
