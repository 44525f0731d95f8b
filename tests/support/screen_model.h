// A DOS text screen with its cursor, so that tests can read back what the
// console showed, row by row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::test {

class ScreenModel {
 public:
  static constexpr int kDefaultColumns = 80;
  static constexpr int kRows = 25;

  explicit ScreenModel(int columns = kDefaultColumns);

  // Writes bytes at the cursor as the DOS console does. A printable byte
  // written when the cursor is past the last column first moves to column 1
  // of the next row, so a line that fills the row exactly and its line end
  // take one row. The bottom row scrolls up. 7 beeps; 9 moves to the next
  // multiple of 8 columns; 10 and 13 go to column 1 of the next row; 11
  // homes; 12 clears and homes; 28, 29, 30 and 31 move right, left, up and
  // down, stopping at the screen's edges. Every other byte shows as its glyph
  // (the byte is stored).
  void Write(std::string_view bytes);
  // Writes bytes as they reach the screen straight from standard output:
  // CR goes to column 1 of the same row and LF one row down, so CR LF ends a
  // line; every other byte as Write.
  void WriteTeletype(std::string_view bytes);
  // Cursor to row 1, column 1; nothing is erased.
  void Home();

  int Columns() const { return columns_; }
  // The row's Columns() bytes, rows counted from 1.
  const std::string& Row(int row) const;
  // The row without its trailing blanks.
  std::string RowText(int row) const;
  // Both counted from 1. After a character in the last column the column is
  // Columns() + 1 until the next character moves to the next row.
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  int Beeps() const { return beeps_; }

 private:
  void Put(unsigned char code);
  void Show(unsigned char glyph);
  void Tab();
  void NextRow();
  void Clear();
  bool PastLastColumn() const { return column_ > columns_; }

  int columns_;
  std::vector<std::string> rows_;
  int row_ = 1;
  int column_ = 1;
  int beeps_ = 0;
};

}  // namespace tav::test
