// The listing's page: the lines counted on it, the width of its text, the
// columns of its footer and of the index page, and the sheet of paper a
// page takes on a printer port.
#pragma once

#include <cstddef>
#include <string_view>

#include "channels/printer_port.h"
#include "platform/file_system.h"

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

// Body lines and index lines are never broken at the printer's width.
static_assert(kBodyMargin.size() + kBodyWidth <= kPrinterWidth);

// The sheet a page takes on a printer port: lines as wide as the printer's,
// and as many as a full page has: two before its first body line (the
// opening line's two line feeds, or the form-feed line's line end and the
// top line), its counted lines, then the empty line and the footer. Lines
// the port breaks at the printer width add to these, so the spooler leaves
// room for more.
constexpr PrintSheet kListingSheet = {kPrinterWidth, 2 + kPageCountedLines + 2};

}  // namespace tav
