// What each cell of a terminal's window shows: the code written there, so
// that the screen can be drawn again as it was, and which rows continue the
// row above (a line that wrapped), so that the lines can be laid out anew
// when the window's width changes.
//
// The rows are kept as a ring, so that scrolling the window up by a row
// costs one row's clearing. Nothing here allocates but a change of size, so
// the cells may be read and written in a signal handler.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tav {

class ScreenCells {
 public:
  ScreenCells(int width, int rows);

  // Rows counted from 1, columns from 0; the codes fit on the row.
  void Put(int row, int column, const char* codes, std::size_t count);
  void PutBlanks(int row, int column, std::size_t count);
  // Output went on from past the last column of the row above onto this one.
  void MarkContinued(int row) { continued_[RowPlace(row)] = 1; }
  // The window scrolls up: the top rows go, blank ones come in at the foot.
  void Scroll(std::size_t rows);
  void Clear();

  // Where the cursor stands: rows counted from 1, the column from 0 (the
  // width while the wrap is pending), and the lowest row that holds output
  // (0 for none).
  struct CursorPlace {
    int row;
    int column;
    int lowest_written;
  };
  // The window takes a new size, and its lines are laid out anew as a
  // terminal that rewraps them does: a line (a row and the rows that
  // continue it) takes the rows its text needs at the new width, and the
  // cursor keeps its place in its line. The lines stand from row 1 down;
  // where they do not fit, the rows above scroll away, as many as the cursor
  // needs to stay in the window and as many more as keep the last row that
  // shows something in it, short of scrolling the cursor's own row away;
  // what still does not fit is cut at the foot. Gives where the cursor and
  // the lowest row written are then.
  CursorPlace Reflow(int width, int rows, CursorPlace cursor);

  // The codes a row shows, without the blanks at its end.
  std::string_view Row(int row) const;
  // All the codes of a row, the blanks at its end too.
  std::string_view WholeRow(int row) const {
    return std::string_view(cells_.data() + RowOffset(row), static_cast<std::size_t>(width_));
  }
  bool Continued(int row) const { return row > 1 && continued_[RowPlace(row)] != 0; }
  char Code(int row, int column) const { return cells_[RowOffset(row) + static_cast<std::size_t>(column)]; }

 private:
  struct Line;

  std::vector<Line> Lines() const;
  CursorPlace LayOut(std::vector<Line>& lines, int width, CursorPlace cursor, int& last_shown) const;
  void CopyLinePart(const Line& line, int i, ScreenCells& resized, int row) const;
  char* RowStart(int row) { return cells_.data() + RowOffset(row); }
  std::size_t RowPlace(int row) const;
  std::size_t RowOffset(int row) const { return RowPlace(row) * static_cast<std::size_t>(width_); }

  int width_;
  int rows_;
  std::size_t top_ = 0;  // the place in the ring of row 1
  std::vector<char> cells_;
  std::vector<char> continued_;  // for each place in the ring
};

}  // namespace tav
