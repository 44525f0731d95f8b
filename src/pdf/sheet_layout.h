// Where a sheet's rows and its header stand on the paper: one size of the
// face for every sheet, the largest at which the columns and lines a page
// takes fit inside the margins.
#pragma once

#include "pdf/paper_size.h"
#include "platform/file_system.h"

namespace tav {

// The header stands in the top margin (kSheetMargin); its type against the
// rows'.
constexpr double kHeaderScale = 0.8;

// The characters the header holds across the text block.
constexpr int HeaderColumns(const PrintSheet& sheet) { return static_cast<int>(sheet.columns / kHeaderScale); }

// The face's measures for a size of 1: the advance of every character, and
// how far it reaches above and below its baseline (their sum is the
// distance between two rows set solid).
struct FaceMetrics {
  double advance = 0;
  double ascent = 0;
  double descent = 0;
};

// In points from the sheet's top left corner, y downwards.
struct SheetLayout {
  double font_size = 0;
  double column_width = 0;
  double row_pitch = 0;
  double left = 0;            // the left edge of column 1
  double block_width = 0;     // from there to the right edge of the last column
  double top = 0;             // the top edge of row 1
  double first_baseline = 0;  // row 1's baseline
  double header_size = 0;
  double header_baseline = 0;

  double Baseline(int row) const { return first_baseline + row * row_pitch; }
};

// The size is the largest at which the rows are set solid in the height or
// the columns fill the width, whichever comes first. The rows then share
// out the whole height, the block stands in the middle of the width, and
// the header's baseline lies in the top margin, clear of the first row.
SheetLayout LayOutSheet(const PaperSize& paper, const PrintSheet& sheet, const FaceMetrics& face);

}  // namespace tav
