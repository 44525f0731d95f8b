// The console as the listing job sees it: text on the screen, the beep, the
// keyboard, standard input and output, the command tail and the break key.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tav {

class Console {
 public:
  explicit Console(Platform& platform) : platform_(platform) {}

  // Text at the cursor; the cursor stays on the row.
  void Write(std::string_view text) { platform_.ScreenWrite(text.data(), text.size()); }
  // Text, then the end of the line: the cursor goes to column 1 of the next row.
  void WriteLine(std::string_view text);
  void CursorHome() { platform_.CursorHome(); }
  int CursorColumn() { return platform_.CursorColumn(); }
  int Width() { return platform_.ScreenWidth(); }

  // Bytes straight to standard output, outside the screen's line keeping.
  void WriteDirect(std::string_view bytes) { platform_.StandardOutputWrite(bytes.data(), bytes.size()); }
  void Beep() { WriteDirect("\a"); }

  bool InputRedirected() { return platform_.StandardInputRedirected(); }
  bool OutputRedirected() { return platform_.StandardOutputRedirected(); }
  int ReadInputByte() { return platform_.ReadInputByte(); }
  Key ReadKey() { return platform_.ReadKey(); }
  void DiscardTypeAhead() { platform_.DiscardTypeAhead(); }
  bool BreakRequested() { return platform_.BreakRequested(); }
  void Pause() { platform_.Pause(); }
  std::string CommandTail() { return platform_.CommandTail(); }

 private:
  Platform& platform_;
};

}  // namespace tav
