// PDF sheets without cairo: built in place of the painter when cairo's
// headers were not there or PDF output was left out.
#include "pdf/cairo_painter.h"

namespace tav {

std::unique_ptr<SheetPainter> OpenCairoPainter(PdfSink&, const PaperSize&, const PrintSheet&, const std::string&,
                                               std::string& missing) {
  missing = "tavelorn was built without PDF output: cairo's headers were missing; Debian: libcairo2-dev";
  return nullptr;
}

}  // namespace tav
