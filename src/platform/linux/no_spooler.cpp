// Printer ports without the print spooler: built in place of the spooler's
// client when its library is not there.
#include "platform/linux/spooler_printer.h"

namespace tav {

std::unique_ptr<HostFile> OpenSpoolerPrinter(int, const std::string&, bool) { return nullptr; }

}  // namespace tav
