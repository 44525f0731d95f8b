// The console screen on a terminal.
//
// The bytes are shown as the PC console would show them: text at the cursor
// with the terminal's deferred wrap, control codes acting on the cursor, and
// every other code shown as its code page 437 glyph in UTF-8.
//
// The program's screen is the window, and nothing the window showed before
// is overwritten: the first output begins by scrolling it all into the
// terminal's scrollback, so that row 1 is the window's top row and the screen
// starts empty, and Finish leaves the cursor at column 1 of a fresh row below
// the lowest row written, where the shell's prompt comes next. A screen that
// writes nothing leaves the terminal alone. The screen keeps what each cell
// shows: when the program goes on after a stop, the window (with the shell's
// lines) is scrolled away again and the screen drawn again as it was. A
// change of the window's size is followed at the screen's next call, or
// before the program's next wait: the lines are laid out anew at the new
// width, the cursor keeping its place in its line, and every row of the
// window is drawn over, so that the screen shows what the cells hold however
// the terminal laid its rows out. The same is done on going on after a stop,
// for a window whose size changed while the shell had it.
//
// The terminal is brought up to date every so often. The status line (row
// 1, rewritten once per source line) is held back: an update replaces the one
// still pending, and what is pending goes out before any other output, so
// that the screen shows exactly what it would have shown had every update
// been written. The clock that says when the terminal is due is read at
// every other output, but only once in so many status lines, which come
// far more often than the terminal needs them. Before the program waits for
// a source or a destination the terminal is brought up to date too, so that
// the status line it shows is never older than the last one.
#pragma once

#include <chrono>
#include <csignal>
#include <string_view>

#include "platform/linux/console/gathered_output.h"
#include "platform/linux/console/screen_cells.h"
#include "platform/linux/console/screen_cursor.h"
#include "platform/linux/console/screen_output.h"
#include "platform/linux/console/status_image.h"

namespace tav {

class TerminalScreen final : public ScreenOutput {
 public:
  static constexpr std::chrono::milliseconds kFlushInterval{50};
  // Status lines between two readings of the clock.
  static constexpr int kStatusLinesPerClockReading = 256;

  // fd stays open and owned by the caller. The terminal is brought up to
  // date once flush_interval has passed, at the next output or status line
  // that reads the clock.
  explicit TerminalScreen(int fd, std::chrono::milliseconds flush_interval = kFlushInterval);
  ~TerminalScreen() override { Finish(); }
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void Write(const char* data, std::size_t size) override;
  void ShowProgressLine(const char* line, std::size_t size) override;
  void DirectWrite(const char* data, std::size_t size) override;
  void RawWrite(const char* data, std::size_t size) override;
  void FollowEcho(const char* data, std::size_t size) override;
  void Flush() override;
  Condition WriteCondition() const override { return out_.WriteCondition(); }
  void MakeWayForErrors() override { Flush(); }
  void ShowHeldBack() override;
  void Finish() override;
  // A terminal is never a regular file, and so never a source: its text is
  // never held back.
  void SourcesKnown(bool into_source, int other_fd) override { out_.SourcesKnown(into_source, other_fd); }
  bool PrepareForStop() override;
  // The window may have a new size by then, changed while the shell had it.
  void NoteContinued() override {
    resize_due_ = 1;
    redraw_due_ = 1;
  }
  void NoteWindowChange() override { resize_due_ = 1; }

  bool IsTerminal() const override { return true; }
  int Width() const override { return cursor_.Width(); }
  int Column() const override { return cursor_.KeptColumn(); }

 private:
  class InUse;

  // What came while the screen was not looking; at every call, so the
  // looking is made inline. The window's size is followed only where the
  // screen brings the terminal up to date or shows the status line, never
  // in the midst of output that a caller laid out for the width it asked
  // for (the answer being typed: its cursor moves are counted in rows).
  void CatchUp() {
    if (redraw_due_ != 0) CatchUpWithSignals(false);
  }
  void CatchUpWithWindow() {
    if (resize_due_ != 0 || redraw_due_ != 0) CatchUpWithSignals(true);
  }
  void CatchUpWithSignals(bool follow_size);
  template <typename Show>
  void Output(Show show);
  void WriteOut();
  void ShowRun(const char* data, std::size_t size);
  void ShowCode(unsigned char code, bool direct);
  void FollowRawByte(unsigned char byte);
  void FollowShown(unsigned char code);
  void Keep(const ScreenCursor::Placed& placed, unsigned char code);
  void FollowScrollAndWrap(const ScreenCursor::Placed& placed);
  void BeginOutput();
  void ScrollWindowAway();
  void MoveBelowAll();
  bool FollowWindowSize();
  void Redraw();
  void DrawAgainInPlace();
  void DrawRows(bool clear_each);
  void PutTerminalCursor();
  void AppendGlyphs(std::string_view codes);
  void AppendCursorTo(int row, int column);
  void CatchUpAndShowProgressLine(const char* line, std::size_t size);
  void FitStatusRoom();
  void SettleStatusLine();
  void FlushIfDue();

  int fd_;
  GatheredOutput out_;
  ScreenCursor cursor_;
  ScreenCells cells_;
  StatusImage status_;
  volatile std::sig_atomic_t in_use_ = 0;      // how many of its calls are under way
  volatile std::sig_atomic_t stop_due_ = 0;    // a stop came while a call was under way
  volatile std::sig_atomic_t redraw_due_ = 0;  // the program has gone on after a stop
  volatile std::sig_atomic_t resize_due_ = 0;  // the window's size has changed
  bool begun_ = false;                          // once the window has been scrolled away
  bool finished_ = false;
  // A status line shorter than this becomes the pending one: it stays on
  // row 1, and row 2 lies below it in the window (0 when there is none).
  std::size_t status_room_ = 0;
  int status_lines_before_clock_ = kStatusLinesPerClockReading;
  std::chrono::nanoseconds flush_interval_;
  std::chrono::nanoseconds last_flush_;
};

}  // namespace tav
