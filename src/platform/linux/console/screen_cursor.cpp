// Where the PC console's cursor stands after each byte written to it.
#include "platform/linux/console/screen_cursor.h"

#include <algorithm>

#include "text/control_codes.h"

namespace tav {
namespace {

constexpr int kTabStop = 8;

}  // namespace

ScreenCursor::Placed ScreenCursor::PlaceRun(std::size_t count) {
  std::size_t scrolled = 0;
  const bool wrapped = column_ >= width_;
  if (wrapped) {
    scrolled = AdvanceRows(1);
    column_ = 0;
  }
  const std::size_t placed = std::min(count, static_cast<std::size_t>(width_ - column_));
  const Placed run{row_, column_, placed, scrolled, wrapped};
  column_ += static_cast<int>(placed);
  MarkRowWritten();
  return run;
}

void ScreenCursor::Advance(std::size_t count) {
  while (count > 0) count -= PlaceRun(count).count;
}

ScreenCursor::Placed ScreenCursor::Move(unsigned char code, bool direct) {
  switch (code) {
    case kTab: return PlaceRun(static_cast<std::size_t>(TabSpaces()));
    case kBell:
    case kLineFeed:
    case kHomeCode:
    case kFormFeed:
    case kCarriageReturn:
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown: {
      const std::size_t scrolled = Act(code, direct);
      return Placed{row_, column_, 0, scrolled};
    }
    default: return PlaceRun(1);
  }
}

std::size_t ScreenCursor::Act(unsigned char code, bool direct) {
  switch (code) {
    case kLineFeed:
      column_ = direct ? Physical() : 0;
      return AdvanceRows(1);
    case kCarriageReturn:
      column_ = 0;
      return direct ? 0 : AdvanceRows(1);
    case kHomeCode:
      column_ = 0;
      row_ = 1;
      return 0;
    case kFormFeed:
      column_ = 0;
      row_ = 1;
      lowest_written_ = 0;
      return 0;
    case kCursorRight: column_ = std::min(Physical() + 1, width_ - 1); return 0;
    case kCursorLeft: column_ = std::max(Physical() - 1, 0); return 0;
    case kCursorUp:
      column_ = Physical();
      row_ = std::max(row_ - 1, 1);
      return 0;
    case kCursorDown:  // stops at the last row, scrolling nothing
      column_ = Physical();
      row_ = std::min(row_ + 1, rows_);
      return 0;
    default: return 0;  // the bell moves nothing
  }
}

// From past the last column the blanks begin on the next row.
int ScreenCursor::TabSpaces() const {
  int column = column_;
  int spaces = 0;
  do {
    column = column >= width_ ? 1 : column + 1;
    ++spaces;
  } while (column % kTabStop != 0 && column < width_);
  return spaces;
}

void ScreenCursor::Home() {
  Act(kHomeCode, false);
  kept_column_ = 0;
}

void ScreenCursor::Relocate(int width, int rows, int row, int column, int lowest_written) {
  kept_column_ = kept_column_ == column_ ? column : std::min(kept_column_, width);
  width_ = width;
  rows_ = rows;
  row_ = row;
  column_ = column;
  lowest_written_ = lowest_written;
}

// Down some rows; past the last row the window scrolls up, and so does the
// lowest row written.
std::size_t ScreenCursor::AdvanceRows(std::size_t rows) {
  const auto below = static_cast<std::size_t>(rows_ - row_);
  if (rows <= below) {
    row_ += static_cast<int>(rows);
    return 0;
  }
  const std::size_t scrolled = rows - below;
  row_ = rows_;
  lowest_written_ = scrolled >= static_cast<std::size_t>(lowest_written_) ? 0 : lowest_written_ - static_cast<int>(scrolled);
  return scrolled;
}

void ScreenCursor::MarkRowWritten() { lowest_written_ = std::max(lowest_written_, row_); }

}  // namespace tav
