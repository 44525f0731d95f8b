// Where a sheet's rows and its header stand on the paper.
#include "pdf/sheet_layout.h"

#include <algorithm>

namespace tav {

SheetLayout LayOutSheet(const PaperSize& paper, const PrintSheet& sheet, const FaceMetrics& face) {
  const double width = paper.width - 2 * kSheetMargin;
  const double height = paper.height - 2 * kSheetMargin;
  const double line_height = face.ascent + face.descent;
  SheetLayout layout;
  layout.font_size = std::min(width / (sheet.columns * face.advance), height / (sheet.lines * line_height));
  layout.column_width = face.advance * layout.font_size;
  layout.row_pitch = height / sheet.lines;
  layout.block_width = sheet.columns * layout.column_width;
  layout.left = (paper.width - layout.block_width) / 2;
  layout.top = kSheetMargin;
  const double leading = layout.row_pitch - line_height * layout.font_size;
  layout.first_baseline = layout.top + leading / 2 + face.ascent * layout.font_size;
  layout.header_size = kHeaderScale * layout.font_size;
  layout.header_baseline = kSheetMargin - face.descent * layout.header_size - layout.font_size / 2;
  return layout;
}

}  // namespace tav
