// Printer ports without the print spooler: built in place of the spooler's
// client when libcups' headers were not there or CUPS was left out.
#include "platform/linux/spooler/spooler_printer.h"

#include <string>

namespace tav {

std::unique_ptr<HostFile> OpenSpoolerPrinter(const PrintRequest& request, const NoteWriter& note) {
  note("tavelorn: LPT" + std::to_string(request.port) +
       ": has no printer device, and tavelorn was built without CUPS support\n");
  return nullptr;
}

}  // namespace tav
