// Typing one answer at the keyboard, with line editing on its screen row.
#pragma once

#include <string>
#include <string_view>

#include "channels/console.h"

namespace tav {

// Left and Right move the cursor, Home and End go to the start and the end,
// Ins switches between inserting and overwriting (overwriting at first),
// Backspace deletes to the left, Del at the cursor, Tab puts in blanks up to
// the next multiple of 8 characters, Esc clears the answer, Enter ends it.
// An answer holds at most 255 characters; a key that would make it longer
// is refused with a beep.
class LineEditor {
 public:
  explicit LineEditor(Console& console);

  // Reads keys until Enter and returns the answer; the cursor is then at
  // column 1 of the next row. Raises 62 when the keyboard delivers nothing
  // more; throws BreakDuringAnswer after showing "*Break*" on Ctrl-C.
  std::string Read();

 private:
  // Whether the key was taken (not refused at the length limit).
  bool TypeCharacter(char c);
  void TypeTab();
  void Erase(std::size_t index);
  void Clear();
  // Writes the answer from the cursor on, and blanks over what it no longer
  // covers, then puts the cursor back.
  void RedrawFrom(std::size_t index, std::size_t blanks);
  void Show(std::string_view text);
  void MoveTo(std::size_t index);
  void MoveBy(int count, char forward, char backward);
  // Where the answer stands at the screen's width, from where the screen's
  // cursor stands now: at the start, and again once the width has changed.
  void FollowScreenWidth();

  Console& console_;
  std::string text_;
  std::size_t cursor_ = 0;  // where the next key acts, 0 to text_.size()
  bool inserting_ = false;
  int width_ = 0;
  int start_column_ = 0;
  // Where the screen's cursor stands, as an index into the answer; pending:
  // the last character shown filled the last column of its row.
  std::size_t shown_at_ = 0;
  bool pending_ = false;
};

}  // namespace tav
