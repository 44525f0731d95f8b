// What a run asks of the PDFs made for its destination.
#pragma once

#include <optional>
#include <string>

#include "platform/paper_settings.h"

namespace tav {

struct PdfRequest {
  // The paper asked for; without one, a printer's own, else the system's.
  std::optional<PaperSize> paper = std::nullopt;
  // The line in each sheet's top margin: the source, its date, the page.
  bool header = true;
  // The document's Creator entry: the program and its version.
  std::string creator = {};
};

}  // namespace tav
