// Where the PC console's cursor stands after each byte written to it.
//
// The screen is a window of rows and columns. A printable written when the
// cursor stands past the last column first goes to column 1 of the next row
// (the deferred wrap), so a row filled exactly and its line end take one row;
// below the last row the window scrolls up. Control codes move the cursor as
// the console's do: 9 tabs to the next multiple of 8, 10 and 13 go to column 1
// of the next row (as carriage return and line feed in the direct output), 11
// homes, 12 clears and homes, 28 to 31 move right, left, up and down without
// wrapping. The lowest row holding output is kept, so that the program can
// leave the cursor below all it wrote. When the window changes its size, the
// cells say where the cursor goes (ScreenCells::Reflow).
//
// The kept column is the one the console's own screen writes leave; output
// that goes by other ways (the direct output, raw bytes) moves the cursor but
// leaves the kept column.
#pragma once

#include <cstddef>

namespace tav {

class ScreenCursor {
 public:
  ScreenCursor(int width, int rows) : width_(width), rows_(rows) {}

  // Where a run of printables was put: on one row (counted from 1), from a
  // column (counted from 0), after the window scrolled up by some rows;
  // wrapped when the run went on from past the last column, so that its row
  // continues the one above.
  struct Placed {
    int row;
    int column;
    std::size_t count;
    std::size_t scrolled;
    bool wrapped = false;
  };

  // Puts as many of count printables as fit on the cursor's row, wrapping
  // first when the cursor stands past the last column.
  Placed PlaceRun(std::size_t count);
  // Puts count printables, row after row.
  void Advance(std::size_t count);
  // Moves the cursor for one code that is no plain printable: a tab puts
  // blanks up to the next multiple of 8 (or the end of the row), a code that
  // acts (7, 10 to 13, 28 to 31) moves the cursor, any other shows as a glyph
  // and takes one column. A code that acts puts nothing (count 0).
  Placed Move(unsigned char code, bool direct);

  // Row 1, column 1, also for the kept column.
  void Home();
  // After a status line of `length` printables that fits on row 1 of a
  // window of two rows or more: row 1 holds output unless the line is
  // empty, and the cursor waits at column 1 of row 2. Once per source line,
  // so it is made inline.
  void AfterStatusLine(std::size_t length) {
    if (length > 0 && lowest_written_ == 0) lowest_written_ = 1;
    row_ = 2;
    column_ = 0;
    kept_column_ = 0;
  }
  // The window has a new size, and the cursor and the lowest row written
  // stand where its rows were laid out anew. A kept column that was the
  // cursor's goes with it.
  void Relocate(int width, int rows, int row, int column, int lowest_written);
  void KeepColumn() { kept_column_ = column_; }

  int Width() const { return width_; }
  int Rows() const { return rows_; }
  // Counted from 0; equal to the width while the wrap is pending.
  int Column() const { return column_; }
  int KeptColumn() const { return kept_column_; }
  // Both counted from 1; the lowest row is 0 while no row holds output.
  int Row() const { return row_; }
  int LowestWritten() const { return lowest_written_; }

 private:
  // The column the cursor stands in, also while a wrap is pending.
  int Physical() const { return column_ < width_ ? column_ : width_ - 1; }
  std::size_t Act(unsigned char code, bool direct);
  int TabSpaces() const;
  std::size_t AdvanceRows(std::size_t rows);
  void MarkRowWritten();

  int width_;
  int rows_;
  int column_ = 0;
  int kept_column_ = 0;
  int row_ = 1;
  int lowest_written_ = 0;
};

}  // namespace tav
