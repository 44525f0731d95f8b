// A PDF made from the bytes a printer port gets in text mode: one sheet for
// each listing page, its text searchable, a header in the top margin, a
// bookmark for each definition and a link on each index line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/listing_events.h"
#include "pdf/paper_size.h"
#include "pdf/sheet_grid.h"
#include "pdf/sheet_painter.h"
#include "platform/file_system.h"

namespace tav {

struct PdfSettings {
  PaperSize paper;
  PrintSheet sheet;  // the columns and lines a page takes
  bool header = true;
  std::string creator;  // the document's Creator entry: the program and its version
};

// Every call after a failure does nothing; State then tells what failed.
// Several listings make one document, each beginning on a sheet of its own.
class PdfDocument final : public ListingEvents, private SheetGrid::Listener {
 public:
  PdfDocument(std::unique_ptr<SheetPainter> painter, const PrintSheet& sheet, bool header);
  // Dropped without Finish, it gives the sink nothing more.
  ~PdfDocument() override;

  // Bytes as a printer port sends them in text mode.
  void Write(std::string_view bytes);

  void ListingBegins(const ListedSource& source) override;
  void IndexPageBegins() override;
  void IndexEntry(std::string_view definition_text, int page) override;
  void ListingEnds() override;

  // Ends the document as a whole one: the sheet in progress is ended as it
  // stands (a document without a sheet gets an empty one), then the outline
  // and the document's entries follow. This is also the way to stop after
  // a break: what came so far is then a complete document.
  void Finish();

  PdfState State() const { return state_; }
  // How the drawing failed, after RendererFailed.
  const std::string& Failure() const;

 private:
  struct Listing {
    ListedSource source;
    std::string title;                      // the name as UTF-8
    int first_sheet = 0;                    // 0 until its first sheet is painted
    std::vector<int> page_sheets = {};      // the sheet on which each listing page begins
    std::vector<OutlineEntry> entries = {};  // its bookmarks
    bool in_index = false;                  // its index page has begun
  };

  void SheetEnds(const SheetImage& sheet) override;
  std::string HeaderOf(const SheetImage& sheet) const;
  std::vector<OutlineEntry> Outline() const;
  std::string Title() const;
  bool Going() const { return state_ == PdfState::Ok && !finished_; }

  std::unique_ptr<SheetPainter> painter_;
  int header_columns_;  // 0: no header
  SheetGrid grid_;
  std::vector<Listing> listings_;
  int sheets_painted_ = 0;
  std::vector<SheetLink> links_;  // scratch, for the sheet being painted
  PdfState state_ = PdfState::Ok;
  bool finished_ = false;
};

struct PdfOpening {
  std::unique_ptr<PdfDocument> document;  // none when it cannot be made
  std::string missing;                     // then: what is missing, and the Debian package that brings it
};

// Nothing is given to the sink until the first sheet is done.
PdfOpening OpenPdfDocument(PdfSink& sink, const PdfSettings& settings);

}  // namespace tav
