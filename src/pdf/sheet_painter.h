// What draws the sheets into a PDF and writes it to its sink: the sheets
// one by one as they end, then the outline and the document's entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/sheet_grid.h"

namespace tav {

// Where the document's bytes go, in order, as they are made: a file, a
// pipe, a print job. Nothing is ever read back or sought.
class PdfSink {
 public:
  virtual ~PdfSink() = default;
  // Takes all the bytes, or returns false: the sink then knows what failed
  // (a full disk, a device that failed), and it is given nothing more.
  virtual bool Take(std::string_view bytes) = 0;
};

enum class PdfState {
  Ok,
  SinkFailed,      // the sink refused bytes: the document stops where it stands
  RendererFailed,  // the drawing itself failed; the failure text says how
};

// A row of the sheet that leads to another sheet (both counted from 0 and
// 1 as the PDF counts them: rows from 0, sheets from 1).
struct SheetLink {
  int row = 0;
  int sheet = 0;
};

// A bookmark and the bookmarks under it.
struct OutlineEntry {
  std::string title;  // UTF-8
  int sheet = 0;
  std::vector<OutlineEntry> entries = {};
};

class SheetPainter {
 public:
  virtual ~SheetPainter() = default;
  // The header is UTF-8, empty for none.
  virtual PdfState Paint(const SheetImage& sheet, const std::string& header, const std::vector<SheetLink>& links) = 0;
  // The outline and the document's title; the document is then whole and
  // every byte of it given to the sink.
  virtual PdfState Finish(const std::vector<OutlineEntry>& outline, const std::string& title) = 0;
  // How the drawing failed, after RendererFailed.
  virtual const std::string& Failure() const = 0;
};

}  // namespace tav
