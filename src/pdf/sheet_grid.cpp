// The sheets that a printer port's bytes make.
#include "pdf/sheet_grid.h"

#include <algorithm>

#include "text/control_codes.h"

namespace tav {

// Turns a stream of bytes into sheets, using one SheetImage again and again. Put moves the cursor
// or prints at it, and NextSheet shows the image to the listener and then empties it, so a
// listener must take what it needs during SheetEnds. The cursor wraps only when a further byte is
// printed, so a row or sheet that is just full starts no new one.
SheetGrid::SheetGrid(Listener& listener, const PrintSheet& sheet)
    : listener_(listener), columns_(std::max(sheet.columns, 1)), rows_(std::max(sheet.lines, 1)) {
  sheet_.rows.resize(rows_);
}

void SheetGrid::Put(std::string_view bytes) {
  for (const char byte : bytes) {
    switch (static_cast<unsigned char>(byte)) {
      case kFormFeed:
        begun_ = true;
        EndSheet();
        break;
      case kCarriageReturn:
        begun_ = true;
        column_ = 0;
        break;
      case kLineFeed:
        begun_ = true;
        ++row_;
        break;
      default:
        Print(static_cast<unsigned char>(byte));
    }
  }
}

void SheetGrid::Print(unsigned char code) {
  begun_ = true;
  if (column_ == columns_) {
    column_ = 0;
    ++row_;
  }
  // Line feeds can carry the row past more than one sheet: with 65 rows, row 130 ends two sheets
  // and prints in row 0.
  while (row_ >= rows_) {
    row_ -= rows_;
    NextSheet(true);
    begun_ = true;
  }
  SheetRow& row = sheet_.rows[row_];
  if (row.codes.size() <= static_cast<std::size_t>(column_)) row.codes.resize(column_ + 1, ' ');
  row.codes[column_++] = static_cast<char>(code);
  if (pending_mark_ != 0) {
    row.mark = pending_mark_;
    pending_mark_ = 0;
  }
}

void SheetGrid::EndSheet() {
  if (!begun_) return;
  row_ = 0;
  column_ = 0;
  NextSheet(false);
}

void SheetGrid::NextSheet(bool continued) {
  listener_.SheetEnds(sheet_);
  for (SheetRow& row : sheet_.rows) {
    row.codes.clear();
    row.mark = 0;
  }
  sheet_.continued = continued;
  begun_ = false;
}

}  // namespace tav
