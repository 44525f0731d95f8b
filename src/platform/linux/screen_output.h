// The console screen on the program's standard output.
//
// On a terminal the bytes are shown as the PC console would show them: text
// at the cursor with the terminal's deferred wrap (a character written into
// the last column leaves the cursor "past the last column", and only the
// next printable wraps), control codes acting on the cursor, and every other
// code shown as its code page 437 glyph in UTF-8. Redirected, the bytes go
// out as they are, each CR and each LF as CR LF, and cursor moves that have
// no byte write nothing. The column is kept either way.
//
// On a terminal the program's screen is the window, and nothing the window
// showed before is overwritten: the first output begins by scrolling it all
// into the terminal's scrollback, so that row 1 is the window's top row and
// the screen starts empty, and Finish leaves the cursor at column 1 of a
// fresh row below the lowest row written, where the shell's prompt comes
// next. A screen that writes nothing leaves the terminal alone.
//
// Output is gathered and written out in large pieces: when asked, when the
// buffer is full, and on a terminal at least every 50 ms. The status line
// (row 1, rewritten once per source line) is held apart on a terminal: an
// update replaces the one still pending, and what is pending goes out
// before any other output, so that the screen shows exactly what it would
// have shown had every update been written. Redirected, every update goes
// out.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

#include "platform/linux/gathered_output.h"

namespace tav {

class ScreenOutput {
 public:
  // fd stays open and owned by the caller.
  explicit ScreenOutput(int fd);
  ~ScreenOutput() { Finish(); }
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  // Text at the cursor, keeping the column.
  void Write(const char* data, std::size_t size);
  // Cursor to row 1, column 1 (nothing erased), the text, and the line end:
  // the cursor then waits at column 1 of row 2. Shown exactly as that, but
  // an update may stand in for the ones before it.
  void ShowStatusLine(const char* data, std::size_t size);
  // Shown as Write shows it, but CR and LF act as carriage return and line
  // feed, and the kept column is left as it is; redirected, the raw bytes.
  void DirectWrite(const char* data, std::size_t size);
  // Raw bytes, in order with the rest: ASCII text, CR, LF and the bell.
  void RawWrite(const char* data, std::size_t size);
  void Flush();
  // Writes out everything held back and, on a terminal, leaves the cursor
  // at column 1 of a fresh row below the lowest row the screen wrote. It
  // allocates nothing, so a signal handler may call it; anything written
  // after it is shown where the cursor then stands.
  void Finish();
  // After the program was stopped and continued: the shell has written in
  // the window meanwhile, so the screen begins again as at its first output,
  // with the window scrolled into the scrollback and the cursor at row 1,
  // column 1. The kept column stays for what is written next to set.
  void BeginAgain();

  bool IsTerminal() const { return terminal_; }
  int Width() const { return width_; }
  // Counted from 0; equal to the width when past the last column.
  int Column() const { return kept_column_; }

 private:
  static constexpr std::size_t kStatusCapacity = 256;

  // What row 1 shows of the status updates since the last one written out.
  struct StatusImage {
    std::array<char, kStatusCapacity> text;
    std::size_t length = 0;
  };

  void PutPlainRun(const char* data, std::size_t size);
  void Put(unsigned char byte, bool direct);
  void Render(unsigned char byte, bool direct);
  void MoveCursor(unsigned char byte, bool direct);
  void FollowRawByte(unsigned char byte);
  void AdvancePrintable();
  void AdvanceRows(std::size_t rows);
  void MarkRowWritten();
  int Physical() const;
  int TabSpaces() const;
  void Home();
  void BeginOutput();
  void ScrollWindowAway();
  void AppendCursorToRow(int row);
  bool FitsStatusImage(std::size_t size) const;
  void ReplaceStatusImage(const char* data, std::size_t size);
  void SettleStatusLine();
  void FlushIfDue();

  GatheredOutput out_;
  bool terminal_;
  int width_;
  int rows_;
  int column_ = 0;  // where the cursor is; width_ while a wrap is pending
  int kept_column_ = 0;
  int row_ = 1;             // the cursor's row, counted from 1
  int lowest_written_ = 0;  // the lowest row holding output; 0 for none
  bool begun_;  // on a terminal, once the window has been scrolled away
  bool finished_ = false;
  std::chrono::nanoseconds last_flush_;
  // Two images, so that a signal handler always finds a whole one: an
  // update fills the other and then makes it the pending one.
  std::array<StatusImage, 2> status_images_;
  std::atomic<int> pending_status_{-1};  // index of the pending image, or -1
};

}  // namespace tav
