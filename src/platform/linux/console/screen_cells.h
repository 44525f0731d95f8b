// What each cell of a terminal's window shows: the code written there, so
// that the screen can be drawn again as it was.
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
  // The window scrolls up: the top rows go, blank ones come in at the foot.
  void Scroll(std::size_t rows);
  void Clear();
  // A window of a new size: the top `dropped` rows go, and the others keep
  // what fits of them.
  void Resize(int width, int rows, int dropped);

  // The codes a row shows, without the blanks at its end.
  std::string_view Row(int row) const;
  char Code(int row, int column) const { return cells_[RowOffset(row) + static_cast<std::size_t>(column)]; }

 private:
  char* RowStart(int row) { return cells_.data() + RowOffset(row); }
  std::size_t RowOffset(int row) const;

  int width_;
  int rows_;
  std::size_t top_ = 0;  // the place in the ring of row 1
  std::vector<char> cells_;
};

}  // namespace tav
