// The listing's page: the lines counted on it, the width of its text, the
// columns of its footer and of the index page, the printer's line, and the
// sheet of paper a page is printed on through the spooler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tav {

// Body and continuation lines on a full page. The job counts them against
// the threshold, kept as its own counter: a page breaks as soon as its count
// goes above it.
constexpr int kPageCountedLines = 61;
constexpr int kPageLinesThreshold = kPageCountedLines - 1;

// A body line is the body margin and at most kBodyWidth characters of the
// source line; the rest follows behind the continuation margin on one
// continuation line.
constexpr std::string_view kBodyMargin = "  ";
constexpr std::string_view kContinuationMargin = " ";
constexpr std::size_t kBodyWidth = 76;

// The column (counted from 1) of the footer's first "-".
constexpr int kFooterColumn = 39;

// The index page: its title, the source name, starts in kIndexTitleColumn.
// An index line is the body margin and a field as wide as a body line's
// text: the page text (a sign and four digits) from its first position, the
// first kIndexTextWidth characters of the definition from
// kIndexTextPosition on.
constexpr int kIndexTitleColumn = 30;
constexpr std::size_t kIndexFieldWidth = kBodyWidth;
constexpr std::size_t kIndexTextPosition = 6;
constexpr std::size_t kIndexTextWidth = 70;
static_assert(kIndexTextPosition - 1 + kIndexTextWidth <= kIndexFieldWidth);

// A printer port breaks a line as soon as it reaches this column; body
// lines and index lines are never broken.
constexpr int kPrinterWidth = 80;
static_assert(kBodyMargin.size() + kBodyWidth <= kPrinterWidth);

// The lines of paper a full page takes on a printer port: two before its
// first body line (the opening line's two line feeds, or the form-feed
// line's line end and the top line), its counted lines, then the empty line
// and the footer. Lines the port breaks at the printer width add to these.
constexpr int kPageSheetLines = 2 + kPageCountedLines + 2;

// The sheet a page is printed on through the spooler: Letter or A4, in
// points (72 to the inch), inside half-inch margins. The characters per inch
// are the fewest whole number that still puts a line of the printer width on
// the narrower paper; lines are set one and a half times as far apart as
// characters, the proportions of the type, which leaves the shorter paper
// room for lines the port breaks beyond the page's own.
struct PaperSize {
  int width;
  int height;
};
constexpr PaperSize kLetterPaper = {612, 792};
constexpr PaperSize kA4Paper = {595, 842};
constexpr int kPointsPerInch = 72;
constexpr int kSheetMargin = kPointsPerInch / 2;

constexpr int kNarrowestTextWidth = std::min(kLetterPaper.width, kA4Paper.width) - 2 * kSheetMargin;
constexpr int kShortestTextHeight = std::min(kLetterPaper.height, kA4Paper.height) - 2 * kSheetMargin;
constexpr int kSheetCharactersPerInch =
    (kPrinterWidth * kPointsPerInch + kNarrowestTextWidth - 1) / kNarrowestTextWidth;
constexpr int kSheetLinesPerInch = kSheetCharactersPerInch * 2 / 3;
static_assert(kShortestTextHeight * kSheetLinesPerInch / kPointsPerInch >= kPageSheetLines);

}  // namespace tav
