// The console as the listing job sees it: text on the screen, the beep, the
// keyboard, standard input and output, and the break key.
#pragma once

#include <string_view>

#include "platform/console_io.h"

namespace tav {

class Console {
 public:
  explicit Console(ConsoleIo& io) : io_(io), screen_(io.Screen()) {}

  // Text at the cursor; the cursor stays on the row.
  void Write(std::string_view text) { screen_.Write(text.data(), text.size()); }
  // Text, then the end of the line: the cursor goes to column 1 of the next row.
  void WriteLine(std::string_view text);
  // Row 1 reads the line (printable ASCII ending in CR LF); the cursor then
  // waits at column 1 of row 2.
  void ShowProgressLine(std::string_view line) { screen_.ShowProgressLine(line.data(), line.size()); }
  // Progress lines one after the other, each ending in CR LF.
  void ShowProgressLines(std::string_view lines) { screen_.ShowProgressLines(lines.data(), lines.size()); }
  // Whether each progress line must be shown, or only the last of several.
  bool KeepsEveryProgressLine() const { return screen_.KeepsEveryProgressLine(); }
  int CursorColumn() const { return screen_.Column(); }
  int Width() const { return screen_.Width(); }

  // Bytes straight to standard output, outside the screen's line keeping.
  void StandardOutputWrite(std::string_view bytes) { screen_.RawWrite(bytes.data(), bytes.size()); }
  void Beep() { StandardOutputWrite("\a"); }
  // A note for the user on standard error.
  void StandardErrorWrite(std::string_view bytes) { io_.StandardErrorWrite(bytes.data(), bytes.size()); }

  bool InputRedirected() { return io_.StandardInputRedirected(); }
  bool OutputRedirected() const { return !screen_.IsTerminal(); }
  int ReadInputByte() { return io_.ReadInputByte(); }
  Key ReadKey() { return io_.ReadKey(); }
  void DiscardTypeAhead() { io_.DiscardTypeAhead(); }
  bool BreakRequested() { return io_.BreakRequested(); }
  // Whether a break may have come, by a read of its note: once per line,
  // before BreakRequested makes sure.
  bool BreakMayBeRequested() const { return io_.BreakMayBeRequested(); }
  int BreakExitStatus() { return io_.BreakExitStatus(); }
  void Pause() { io_.Pause(); }

 private:
  ConsoleIo& io_;
  ConsoleScreen& screen_;
};

}  // namespace tav
