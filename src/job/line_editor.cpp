// Typing one answer at the keyboard, with line editing on its screen row.
//
// The answer may run over several rows; the cursor is moved with the
// console's cursor codes (28 right, 29 left, 30 up, 31 down), which do not
// wrap, so a move is made as rows first, then columns. When the window's
// width changes, the screen lays the prompt and the answer out anew with the
// cursor where it stood in them, and the rows are counted at the new width.
#include "job/line_editor.h"

#include "channels/failure.h"
#include "job/dialogue.h"
#include "text/control_codes.h"

namespace tav {
namespace {

constexpr std::size_t kTabStop = 8;
constexpr int kDefaultWidth = 80;

}  // namespace

LineEditor::LineEditor(Console& console) : console_(console) { FollowScreenWidth(); }

std::string LineEditor::Read() {
  for (;;) {
    Key key = console_.ReadKey();
    if (console_.Width() != width_) FollowScreenWidth();
    switch (key.kind) {
      case KeyKind::Char: TypeCharacter(static_cast<char>(key.ch)); break;
      case KeyKind::Tab: TypeTab(); break;
      case KeyKind::Left: if (cursor_ > 0) MoveTo(--cursor_); break;
      case KeyKind::Right: if (cursor_ < text_.size()) MoveTo(++cursor_); break;
      case KeyKind::Home: MoveTo(cursor_ = 0); break;
      case KeyKind::End: MoveTo(cursor_ = text_.size()); break;
      case KeyKind::Insert: inserting_ = !inserting_; break;
      case KeyKind::Backspace: if (cursor_ > 0) Erase(--cursor_); break;
      case KeyKind::Delete: if (cursor_ < text_.size()) Erase(cursor_); break;
      case KeyKind::Escape: Clear(); break;
      case KeyKind::Enter:
        MoveTo(text_.size());
        console_.WriteLine("");
        return text_;
      case KeyKind::Break:
        MoveTo(text_.size());
        console_.Write(kBreakText);
        throw BreakDuringAnswer{};
      case KeyKind::EndOfInput: RaiseError(ErrorCode::InputPastEndOfFile, Operation::Console);
      case KeyKind::Other: break;
    }
  }
}

bool LineEditor::TypeCharacter(char c) {
  if (!inserting_ && cursor_ < text_.size()) {
    text_[cursor_] = c;
    Show(std::string_view(&c, 1));
    ++cursor_;
    return true;
  }
  if (text_.size() == kMaxAnswerLength) {
    console_.Beep();
    return false;
  }
  text_.insert(cursor_, 1, c);
  RedrawFrom(cursor_, 0);
  MoveTo(++cursor_);
  return true;
}

void LineEditor::TypeTab() {
  while (TypeCharacter(' ') && cursor_ % kTabStop != 0) {
  }
}

void LineEditor::Erase(std::size_t index) {
  text_.erase(index, 1);
  RedrawFrom(index, 1);
  MoveTo(cursor_);
}

void LineEditor::Clear() {
  std::size_t old_size = text_.size();
  text_.clear();
  cursor_ = 0;
  RedrawFrom(0, old_size);
  MoveTo(0);
}

void LineEditor::RedrawFrom(std::size_t index, std::size_t blanks) {
  MoveTo(index);
  Show(std::string_view(text_).substr(index));
  Show(std::string(blanks, ' '));
}

void LineEditor::Show(std::string_view text) {
  if (text.empty()) return;
  console_.Write(text);
  shown_at_ += text.size();
  pending_ = (start_column_ + shown_at_) % width_ == 0;
}

// The answer's first character stands as many columns before the cursor as
// the cursor stands after it in the answer, counted on the rows at this
// width; when the prompt ends the row the first character begins the next.
void LineEditor::FollowScreenWidth() {
  width_ = console_.Width() > 0 ? console_.Width() : kDefaultWidth;
  const int column = console_.CursorColumn();
  pending_ = column >= width_;
  const int start = (column - static_cast<int>(shown_at_ % static_cast<std::size_t>(width_))) % width_;
  start_column_ = start < 0 ? start + width_ : start;
}

void LineEditor::MoveBy(int count, char forward, char backward) {
  std::string codes(static_cast<std::size_t>(count < 0 ? -count : count), count < 0 ? backward : forward);
  if (!codes.empty()) console_.Write(codes);
}

void LineEditor::MoveTo(std::size_t index) {
  std::size_t target = start_column_ + index;
  std::size_t here = start_column_ + shown_at_;
  if (pending_) --here;  // the cursor still stands in the last column
  if (index == shown_at_ && pending_) return;
  if (index > 0 && target % width_ == 0) {
    // The end of a full row: stand on its last character and show it again,
    // so that the cursor waits past the last column as after typing.
    MoveBy(static_cast<int>((target - 1) / width_) - static_cast<int>(here / width_), kCursorDown, kCursorUp);
    MoveBy(static_cast<int>((target - 1) % width_) - static_cast<int>(here % width_), kCursorRight, kCursorLeft);
    shown_at_ = index - 1;
    pending_ = false;
    Show(std::string_view(text_).substr(index - 1, 1));
    return;
  }
  int rows = static_cast<int>(target / width_) - static_cast<int>(here / width_);
  int columns = static_cast<int>(target % width_) - static_cast<int>(here % width_);
  if (pending_ && rows == 0 && columns == 0) {
    // Onto the last character itself: a step left and back ends the wait for
    // the wrap, so that what is typed next lands there.
    console_.Write(std::string{kCursorLeft, kCursorRight});
  }
  MoveBy(rows, kCursorDown, kCursorUp);
  MoveBy(columns, kCursorRight, kCursorLeft);
  shown_at_ = index;
  pending_ = false;
}

}  // namespace tav
