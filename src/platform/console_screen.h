// The console's screen: the text the program shows its user, on a terminal
// or on a standard output redirected to a file or a pipe.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/condition.h"

namespace tav {

class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;

  // Writes at the cursor. Printable codes show and move the cursor on,
  // wrapping before a character written past the last column; 7 beeps, 9 tabs
  // to the next multiple of 8, 10 and 13 go to column 1 of the next row, 11
  // homes, 12 clears and homes, 28 to 31 move right, left, up and down; other
  // codes below 32 and codes from 128 show as their glyphs. With standard
  // output redirected the bytes go there, each CR and each LF as CR LF.
  virtual void Write(const char* data, std::size_t size) = 0;
  // The progress line, printable ASCII followed by CR LF: cursor to row 1,
  // column 1 (nothing is erased), the text as Write shows it, and the end of
  // the line, so that the cursor waits at column 1 of row 2. The screen may
  // hold an update back until a later one replaces it, as long as what it
  // shows whenever other output comes, and at the end, is the same. With
  // standard output redirected the line goes out as it is.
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
  virtual bool KeepsEveryProgressLine() const { return true; }
  // The direct console output, which the CONS: device and CON write by: CR
  // and LF act as carriage return and line feed, and the column Write keeps
  // stays as it is. Redirected, the bytes go out as they are.
  virtual void DirectWrite(const char* data, std::size_t size) = 0;
  // Bytes straight to standard output, in order with the screen's other
  // output (the beep, the default report).
  virtual void RawWrite(const char* data, std::size_t size) = 0;
  // Writes out what the screen has gathered.
  virtual void Flush() = 0;
  // What the screen's output has met: Ok while every byte it wrote out was
  // taken; otherwise the first failure (DiskFull where a disk took fewer
  // bytes than given), after which nothing more goes out.
  virtual Condition WriteCondition() const = 0;

  virtual int Width() const = 0;
  // The column the screen's own writes left, counted from 0; equal to the
  // width when past the last column.
  virtual int Column() const = 0;
  // Whether the screen is a terminal; otherwise standard output is
  // redirected to a file or a pipe.
  virtual bool IsTerminal() const = 0;
};

}  // namespace tav
