// The sheets drawn with cairo, in the face DejaVu Sans Mono found through
// fontconfig. Both libraries are opened at run time, the first time a PDF
// is made; a build without cairo's headers has a stand-in that says so.
#pragma once

#include <memory>
#include <string>

#include "pdf/paper_size.h"
#include "pdf/sheet_painter.h"
#include "platform/file_system.h"

namespace tav {

// The painter on cairo, with the face DejaVu Sans Mono; nothing when cairo,
// fontconfig or the face cannot be had, and missing then says which and the
// Debian package that brings it. The face's size is the largest at which
// the sheet's columns and lines fit the paper. Nothing is given to the sink
// until the first sheet is painted. The creator is the document's Creator entry.
std::unique_ptr<SheetPainter> OpenCairoPainter(PdfSink& sink, const PaperSize& paper, const PrintSheet& sheet,
                                               const std::string& creator, std::string& missing);

}  // namespace tav
