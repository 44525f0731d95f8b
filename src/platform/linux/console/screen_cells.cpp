// What each cell of a terminal's window shows.
#include "platform/linux/console/screen_cells.h"

#include <algorithm>
#include <cstring>

namespace tav {

// A row and the rows that continue it, as they stand and as they are laid
// out anew.
struct ScreenCells::Line {
  int first_row;
  int rows;
  std::size_t length;  // of its text, without the blanks at its end
  int laid_first = 0;  // counted from the first line's first row, before any scroll
  int laid_rows = 0;
};

ScreenCells::ScreenCells(int width, int rows)
    : width_(width),
      rows_(rows),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), ' '),
      continued_(static_cast<std::size_t>(rows), 0) {}

void ScreenCells::Put(int row, int column, const char* codes, std::size_t count) {
  std::memcpy(RowStart(row) + column, codes, count);
}

void ScreenCells::PutBlanks(int row, int column, std::size_t count) {
  std::memset(RowStart(row) + column, ' ', count);
}

void ScreenCells::Scroll(std::size_t rows) {
  if (rows >= static_cast<std::size_t>(rows_)) {
    Clear();
    return;
  }
  for (std::size_t i = 0; i < rows; ++i) {
    std::memset(RowStart(1), ' ', static_cast<std::size_t>(width_));
    continued_[top_] = 0;
    top_ = (top_ + 1) % static_cast<std::size_t>(rows_);
  }
}

void ScreenCells::Clear() {
  std::fill(cells_.begin(), cells_.end(), ' ');
  std::fill(continued_.begin(), continued_.end(), 0);
  top_ = 0;
}

// Row 1 begins a line, whatever it continued before it scrolled away.
std::vector<ScreenCells::Line> ScreenCells::Lines() const {
  std::vector<Line> lines;
  for (int row = 1; row <= rows_; ++row) {
    const std::size_t length = Row(row).size();
    if (!Continued(row)) {
      lines.push_back(Line{row, 1, length});
    } else {
      Line& line = lines.back();
      line.length = static_cast<std::size_t>(line.rows) * static_cast<std::size_t>(width_) + length;
      ++line.rows;
    }
  }
  return lines;
}

ScreenCells::CursorPlace ScreenCells::Reflow(int width, int rows, CursorPlace cursor) {
  std::vector<Line> lines = Lines();
  int last_shown = 0;
  CursorPlace laid = LayOut(lines, width, cursor, last_shown);
  const int scrolled = std::max({laid.row - rows, std::min(last_shown - rows, laid.row - 1), 0});
  ScreenCells resized(width, rows);
  for (const Line& line : lines) {
    for (int i = 0; i < line.laid_rows; ++i) {
      const int row = line.laid_first + i - scrolled;
      if (row > rows) break;
      if (row >= 1) CopyLinePart(line, i, resized, row);
    }
  }
  *this = std::move(resized);
  laid.row -= scrolled;
  laid.lowest_written = std::clamp(laid.lowest_written - scrolled, 0, rows);
  return laid;
}

// Each line's rows at the new width, from row 1 on, before any scroll; and
// where the cursor, the lowest row written and the last row that shows
// something then stand. A cursor waiting to wrap keeps waiting where its
// place in its line ends a row.
ScreenCells::CursorPlace ScreenCells::LayOut(std::vector<Line>& lines, int width, CursorPlace cursor,
                                             int& last_shown) const {
  const auto new_width = static_cast<std::size_t>(width);
  const auto rows_for = [new_width](std::size_t length) {
    return static_cast<int>(length == 0 ? 1 : (length + new_width - 1) / new_width);
  };
  CursorPlace laid{0, 0, 0};
  int next_row = 1;
  for (Line& line : lines) {
    line.laid_first = next_row;
    line.laid_rows = rows_for(line.length);
    const int text_end = next_row + line.laid_rows - 1;
    const auto holds = [&line](int row) { return row >= line.first_row && row < line.first_row + line.rows; };
    if (holds(cursor.row)) {
      const std::size_t place = static_cast<std::size_t>(cursor.row - line.first_row) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(cursor.column);
      const bool waits = cursor.column >= width_ && place % new_width == 0;
      const int in_line = static_cast<int>(place / new_width) - (waits ? 1 : 0);
      laid.row = next_row + in_line;
      laid.column = waits ? width : static_cast<int>(place % new_width);
      line.laid_rows = std::max(line.laid_rows, in_line + 1);
    }
    if (cursor.lowest_written > 0 && holds(cursor.lowest_written)) laid.lowest_written = text_end;
    if (line.length > 0) last_shown = text_end;
    next_row += line.laid_rows;
  }
  return laid;
}

// The part of a line's text that its i-th row at the new width shows, taken
// from the rows the line stood on.
void ScreenCells::CopyLinePart(const Line& line, int i, ScreenCells& resized, int row) const {
  if (i > 0) resized.MarkContinued(row);
  const auto old_width = static_cast<std::size_t>(width_);
  const auto new_width = static_cast<std::size_t>(resized.width_);
  const std::size_t end = std::min(line.length, static_cast<std::size_t>(i + 1) * new_width);
  for (std::size_t at = static_cast<std::size_t>(i) * new_width; at < end;) {
    const int from_row = line.first_row + static_cast<int>(at / old_width);
    const std::size_t from_column = at % old_width;
    const std::size_t count = std::min(end - at, old_width - from_column);
    resized.Put(row, static_cast<int>(at % new_width), cells_.data() + RowOffset(from_row) + from_column, count);
    at += count;
  }
}

std::string_view ScreenCells::Row(int row) const {
  const std::string_view codes = WholeRow(row);
  const std::size_t end = codes.find_last_not_of(' ');
  return codes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::size_t ScreenCells::RowPlace(int row) const {
  return (top_ + static_cast<std::size_t>(row - 1)) % static_cast<std::size_t>(rows_);
}

}  // namespace tav
