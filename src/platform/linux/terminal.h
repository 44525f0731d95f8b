// The console: the screen on one file descriptor, the keyboard on another.
//
// It keeps the order of things: gathered screen output is written out
// before the program waits for a key or for input, and before a pause, so
// that a prompt is always seen before its answer is read. When the program
// continues after a stop while it waits, the screen begins again, as at the
// first output, and shows the row being answered as it was.
#pragma once

#include <cstddef>

#include "platform/linux/keyboard_input.h"
#include "platform/linux/row_replay.h"
#include "platform/linux/screen_output.h"

namespace tav {

class Terminal {
 public:
  // Both descriptors stay open and owned by the caller (the program passes
  // its standard input and output).
  Terminal(int in_fd, int out_fd);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool InputIsTerminal() const { return keyboard_.IsTerminal(); }
  bool OutputIsTerminal() const { return screen_.IsTerminal(); }

  void ScreenWrite(const char* data, std::size_t size);
  // Once per source line while the listing runs: the row is forgotten first,
  // so that the screen's own call comes last.
  void ShowStatusLine(const char* data, std::size_t size) {
    row_.Clear();
    screen_.ShowStatusLine(data, size);
  }
  void DirectWrite(const char* data, std::size_t size);
  void RawWrite(const char* data, std::size_t size) { screen_.RawWrite(data, size); }
  int Width() const { return screen_.Width(); }
  int Column() const { return screen_.Column(); }
  void Flush() { screen_.Flush(); }
  // See ScreenOutput::Finish; safe in a signal handler.
  void FinishScreen() { screen_.Finish(); }

  Key ReadKey();
  int ReadInputByte();
  // Standard input read as the file CON, through the keyboard's own reader.
  Condition ReadConsoleInput(char* buffer, std::size_t size, std::size_t& got);
  void DiscardTypeAhead() { keyboard_.DiscardTypeAhead(); }
  void ListenForBreak() { keyboard_.ListenForBreak(); }
  // About a tenth of a second.
  void Pause();

 private:
  // At the top of the window, after what the shell wrote meanwhile has gone
  // into the scrollback.
  void ShowRowAgain();

  KeyboardInput keyboard_;  // declared first: the screen is flushed before the keyboard is restored
  ScreenOutput screen_;
  RowReplay row_;
};

}  // namespace tav
