// Where the rows and the header stand: on A4, Letter and a narrow sheet,
// 80 columns and 65 rows of the face fit inside the margins and fill them
// in one direction, the block stands in the middle, the header in the top
// margin.
#include "pdf/sheet_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "job/listing_page.h"

namespace tav::test {
namespace {

// DejaVu Sans Mono's measures.
constexpr FaceMetrics kFace = {0.60205, 0.92822, 0.23584};
constexpr double kTolerance = 0.01;

TEST(SheetLayoutTest, TheRowsAndColumnsFillTheSheetInsideItsMargins) {
  for (const auto& [name, paper] : {std::pair{"A4", kA4Paper}, {"Letter", kLetterPaper}, {"statement", PaperSize{396, 612}}}) {
    SCOPED_TRACE(name);
    const SheetLayout layout = LayOutSheet(paper, kListingSheet, kFace);
    const double left = layout.left;
    const double right = left + kListingSheet.columns * kFace.advance * layout.font_size;
    const double top = layout.Baseline(0) - kFace.ascent * layout.font_size;
    const double bottom = layout.Baseline(kListingSheet.lines - 1) + kFace.descent * layout.font_size;
    EXPECT_GE(left, kSheetMargin - kTolerance);
    EXPECT_LE(right, paper.width - kSheetMargin + kTolerance);
    EXPECT_GE(top, kSheetMargin - kTolerance);
    EXPECT_LE(bottom, paper.height - kSheetMargin + kTolerance);
    const bool fills_width = std::abs(left - kSheetMargin) < kTolerance;
    const bool fills_height = std::abs(top - kSheetMargin) < kTolerance &&
                              std::abs(bottom - (paper.height - kSheetMargin)) < kTolerance;
    EXPECT_TRUE(fills_width || fills_height) << "left " << left << ", top " << top << ", bottom " << bottom;
    EXPECT_NEAR(left, paper.width - right, kTolerance);  // in the middle
    EXPECT_NEAR(layout.row_pitch * kListingSheet.lines, paper.height - 2 * kSheetMargin, kTolerance);

    const double header_top = layout.header_baseline - kFace.ascent * layout.header_size;
    const double header_bottom = layout.header_baseline + kFace.descent * layout.header_size;
    EXPECT_GT(header_top, 0);
    EXPECT_LT(header_bottom, top);
    EXPECT_LE(HeaderColumns(kListingSheet) * kFace.advance * layout.header_size, layout.block_width + kTolerance);
  }
}

TEST(SheetLayoutTest, TheSizeIsTheLargestThatFits) {
  // A4 and Letter are tall enough that the rows decide.
  EXPECT_NEAR(LayOutSheet(kA4Paper, kListingSheet, kFace).font_size, (842 - 72) / (65 * (kFace.ascent + kFace.descent)), 1e-9);
  EXPECT_NEAR(LayOutSheet(kLetterPaper, kListingSheet, kFace).font_size, (792 - 72) / (65 * (kFace.ascent + kFace.descent)), 1e-9);
  // On a narrow one the columns do.
  EXPECT_NEAR(LayOutSheet({396, 612}, kListingSheet, kFace).font_size, (396 - 72) / (80 * kFace.advance), 1e-9);
}

}  // namespace
}  // namespace tav::test
