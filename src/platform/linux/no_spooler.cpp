// Printer ports without the print spooler: built in place of the spooler's
// client when libcups' headers were not there or CUPS was left out.
#include <cstdio>

#include "platform/linux/spooler_printer.h"

namespace tav {

std::unique_ptr<HostFile> OpenSpoolerPrinter(int port, const std::string&, bool) {
  std::fprintf(stderr, "tavelorn: LPT%d: has no printer device, and tavelorn was built without CUPS support\n", port);
  return nullptr;
}

}  // namespace tav
