// The progress line of a command-line run on a terminal (standard error):
// one row, redrawn in place and erased at the end.
//
// Each update stands in for the ones before it; the row is drawn again only
// every so often (the clock is looked at once in many updates), and before
// the program waits, so that the terminal is never what the run waits for
// while what it shows is never older than a wait. The text is cut to the
// window's width, so that it never wraps and a carriage return always
// reaches its start; bytes that would act on the terminal show as '?'.
// Erase allocates nothing, so a signal handler may call it.
#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>

#include "platform/linux/console/gathered_output.h"

namespace tav {

class StatusLine {
 public:
  static constexpr std::chrono::milliseconds kDrawInterval{50};
  static constexpr std::size_t kCapacity = 256;

  // fd is a terminal; it stays open and owned by the caller.
  explicit StatusLine(int fd);

  // The text of the line, printable ASCII and the bytes of the names in it;
  // drawn when it is due.
  void Update(const char* text, std::size_t size);
  // Draws the last update, if it is not shown yet.
  void DrawPending();
  // Takes the line off its row, leaving the cursor at the row's start.
  void Erase();
  // The window's size has changed; safe in a signal handler.
  void NoteWindowChange() { width_due_ = 1; }

 private:
  void Draw();

  GatheredOutput out_;
  int fd_;
  std::array<char, kCapacity> text_{};
  std::size_t size_ = 0;
  bool pending_ = false;
  volatile bool shown_ = false;
  volatile std::sig_atomic_t width_due_ = 1;
  int width_ = 0;
  unsigned updates_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace tav
