// The sheets that a printer port's bytes make, as a printer would put them
// on paper: a grid of the columns and lines a page takes (a listing page's
// are the printer's 80 columns and the 65 lines of a full page as the port
// prints it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tav {

// One row of a sheet: the PC codes from column 1 up to the last one that
// was printed, blanks where nothing was; and the mark given to the row.
struct SheetRow {
  std::string codes;
  int mark = 0;
};

struct SheetImage {
  std::vector<SheetRow> rows;
  // The sheet goes on where the one before ran out of rows, not after a
  // form feed.
  bool continued = false;
};

class SheetGrid {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void SheetEnds(const SheetImage& sheet) = 0;
  };

  SheetGrid(Listener& listener, const PrintSheet& sheet);

  // CR goes to column 1, LF to the next row, FF ends the sheet (a sheet of
  // its own when nothing began one); every other byte is printed at the
  // cursor, which moves one column on. A byte past the last column goes to
  // column 1 of the next row, a byte past the last row to a new sheet. Any
  // byte but FF begins a sheet, so that a page of a line feed alone is a
  // sheet.
  void Put(std::string_view bytes);
  // The row of the next byte printed carries this mark (0: none).
  void MarkNextRow(int mark) { pending_mark_ = mark; }
  // Ends the sheet in progress, if a byte began one; the next byte begins
  // a sheet at row 1, column 1.
  void EndSheet();

 private:
  void Print(unsigned char code);
  void NextSheet(bool continued);

  Listener& listener_;
  int columns_;
  int rows_;
  SheetImage sheet_;
  bool begun_ = false;
  int row_ = 0;  // may run past the last row until a byte is printed there
  int column_ = 0;
  int pending_mark_ = 0;
};

}  // namespace tav
