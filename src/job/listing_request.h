// What a command line asks of a run: the sources, the destination, and the
// rules they are listed by.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/paper_settings.h"

namespace tav {

struct ListingRequest {
  // As typed, in order; "-" is standard input.
  std::vector<std::string> sources;
  // As typed: a host file, "-" for standard output, or a device name with
  // its colon. Empty: the queue, else the first printer port.
  std::string destination;
  // A CUPS queue by name; empty for none.
  std::string queue;
  // A printer port or queue gets the port's bytes unchanged, as LPTn:BIN.
  bool raw = false;
  // No progress line.
  bool quiet = false;
  // Tabs expand to stops this many columns apart; 0 keeps them.
  int tab_stops = 8;
  // The destination gets a PDF of the listing, whatever it is named.
  bool pdf = false;
  // The paper of a PDF; none: a queue's own, else the system's.
  std::optional<PaperSize> paper = std::nullopt;
  // A PDF's sheets carry a header: the source, its date, the page.
  bool header = true;
};

}  // namespace tav
