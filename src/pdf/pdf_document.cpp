// A PDF made from the bytes a printer port gets in text mode.
#include "pdf/pdf_document.h"

#include <utility>

#include "pdf/cairo_painter.h"
#include "pdf/sheet_header.h"
#include "pdf/sheet_layout.h"
#include "text/code_page_437.h"

namespace tav {
namespace {

// The definition's text without the blanks around it, as UTF-8.
std::string BookmarkTitle(std::string_view definition_text) {
  const std::size_t first = definition_text.find_first_not_of(' ');
  // Text of blanks alone gives an empty title and never reaches substr with a position that does
  // not exist.
  if (first == std::string_view::npos) return {};
  const std::size_t last = definition_text.find_last_not_of(' ');
  std::string title;
  for (const char code : definition_text.substr(first, last - first + 1)) {
    title += Cp437Glyph(static_cast<unsigned char>(code));
  }
  return title;
}

}  // namespace

// A column count of 0 doubles as the sign for no header. The grid gets this object before the
// later members exist, which works because its constructor only stores the reference.
PdfDocument::PdfDocument(std::unique_ptr<SheetPainter> painter, const PrintSheet& sheet, bool header)
    : painter_(std::move(painter)), header_columns_(header ? HeaderColumns(sheet) : 0), grid_(*this, sheet) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::Write(std::string_view bytes) {
  if (Going()) grid_.Put(bytes);
}

void PdfDocument::ListingBegins(const ListedSource& source) {
  if (!Going()) return;
  // SheetEnds books a sheet to the last listing, so the sheet in progress must end before the new
  // listing is added.
  grid_.EndSheet();
  listings_.push_back({source, DisplayText(source.name)});
}

void PdfDocument::IndexPageBegins() {
  if (!Going() || listings_.empty()) return;
  listings_.back().in_index = true;
}

void PdfDocument::IndexEntry(std::string_view definition_text, int page) {
  if (!Going() || listings_.empty()) return;
  Listing& listing = listings_.back();
  // Pages count from 1, and one that has not begun gets neither bookmark nor link. With
  // page_sheets {1, 2, 4}, page 3 leads to sheet 4.
  if (page < 1 || static_cast<std::size_t>(page) > listing.page_sheets.size()) return;
  const int sheet = listing.page_sheets[page - 1];
  listing.entries.push_back({BookmarkTitle(definition_text), sheet});
  // The mark is the target sheet's number. It lands on the row of the next byte printed, and
  // SheetEnds turns it into a link.
  grid_.MarkNextRow(sheet);
}

void PdfDocument::ListingEnds() {
  if (!Going()) return;
  grid_.EndSheet();
}

void PdfDocument::Finish() {
  if (!Going()) return;
  grid_.EndSheet();
  // Ending a grid that no byte has begun does nothing, whereas a form feed makes an empty sheet.
  // Going is asked again because painting the last sheet can fail.
  if (Going() && sheets_painted_ == 0) grid_.Put("\f");
  if (Going()) state_ = painter_->Finish(Outline(), Title());
  finished_ = true;
}

const std::string& PdfDocument::Failure() const { return painter_->Failure(); }

void PdfDocument::SheetEnds(const SheetImage& sheet) {
  if (state_ != PdfState::Ok) return;
  if (listings_.empty()) listings_.emplace_back();  // bytes before any listing began
  Listing& listing = listings_.back();
  const int number = ++sheets_painted_;
  if (listing.first_sheet == 0) listing.first_sheet = number;
  // A continued sheet belongs to a page already listed: when page 1 runs on to sheet 2 and page 2
  // starts on sheet 3, the result is {1, 3}. A listing's first sheet counts even when continued,
  // and index sheets are left out.
  if (!listing.in_index && (!sheet.continued || listing.page_sheets.empty())) listing.page_sheets.push_back(number);
  links_.clear();
  for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
    if (sheet.rows[row].mark != 0) links_.push_back({static_cast<int>(row), sheet.rows[row].mark});
  }
  state_ = painter_->Paint(sheet, header_columns_ > 0 ? HeaderOf(sheet) : std::string(), links_);
}

std::string PdfDocument::HeaderOf(const SheetImage& sheet) const {
  const Listing& listing = listings_.back();
  std::string label = listing.in_index ? "Index" : "Page " + std::to_string(listing.page_sheets.size());
  if (sheet.continued) label += ", continued";
  return HeaderLine(listing.source.name, listing.source.modified, label, header_columns_);
}

std::vector<OutlineEntry> PdfDocument::Outline() const {
  // With a single listing its definitions stand at the top level; with several, they go under an
  // entry for their listing.
  if (listings_.size() == 1) return listings_.front().entries;
  std::vector<OutlineEntry> outline;
  for (const Listing& listing : listings_) {
    // A listing without a sheet has no place for a bookmark to lead to.
    if (listing.first_sheet != 0) outline.push_back({listing.title, listing.first_sheet, listing.entries});
  }
  return outline;
}

std::string PdfDocument::Title() const {
  std::string title;
  for (const Listing& listing : listings_) {
    if (listing.title.empty()) continue;
    if (!title.empty()) title += ", ";
    title += listing.title;
  }
  return title;
}

PdfOpening OpenPdfDocument(PdfSink& sink, const PdfSettings& settings) {
  PdfOpening opening;
  std::unique_ptr<SheetPainter> painter =
      OpenCairoPainter(sink, settings.paper, settings.sheet, settings.creator, opening.missing);
  if (painter != nullptr) {
    opening.document = std::make_unique<PdfDocument>(std::move(painter), settings.sheet, settings.header);
  }
  return opening;
}

}  // namespace tav
