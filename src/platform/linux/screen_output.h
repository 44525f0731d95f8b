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
// Output is gathered and written out in large pieces: when asked, when much
// has gathered, and at least every 50 ms of a run. The progress display
// homes the cursor and rewrites one short line per source line; such an
// update that fully covers the one before it replaces that one in the
// gathered output, which leaves the screen exactly as it would be without.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

class ScreenOutput {
 public:
  // fd stays open and owned by the caller.
  explicit ScreenOutput(int fd);
  ~ScreenOutput();
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  // Text at the cursor, keeping the column.
  void Write(const char* data, std::size_t size);
  // Cursor to row 1, column 1, nothing erased.
  void Home();
  // Shown as Write shows it, but CR and LF act as carriage return and line
  // feed, and the kept column is left as it is; redirected, the raw bytes.
  void DirectWrite(const char* data, std::size_t size);
  // Raw bytes, in order with the rest.
  void RawWrite(const char* data, std::size_t size);
  void Flush();

  bool IsTerminal() const { return terminal_; }
  int Width() const { return width_; }
  // Counted from 0; equal to the width when past the last column.
  int Column() const { return kept_column_; }

 private:
  // A home segment: the cursor homed, then only printable characters that
  // stay within the width, then one line end.
  struct HomeSegment {
    std::size_t start = 0;  // where its bytes begin in buffer_
    int printables = 0;
  };

  void PutPlainRun(const char* data, std::size_t size);
  void Put(unsigned char byte, bool direct);
  void Render(unsigned char byte, bool direct);
  void MoveCursor(unsigned char byte, bool direct);
  void AdvancePrintable();
  int Physical() const;
  int TabSpaces() const;
  void TrackHomeSegment(unsigned char byte);
  void CompleteHomeSegment();
  void ForgetHomeSegments();
  void FlushIfDue();

  int fd_;
  bool terminal_;
  int width_;
  int column_ = 0;  // where the cursor is; width_ while a wrap is pending
  int kept_column_ = 0;
  std::string buffer_;
  std::chrono::nanoseconds last_flush_;
  std::optional<HomeSegment> open_segment_;      // begun, not yet ended
  std::optional<HomeSegment> complete_segment_;  // ends where the buffer ends
};

}  // namespace tav
