// Printer ports without the print spooler: built in place of the spooler's
// client when libcups' headers were not there or CUPS was left out.
#include <string>

#include "platform/linux/spooler/spooler_printer.h"

namespace tav {

struct PrintSpooler::Worker {};

PrintSpooler::PrintSpooler(NoteWriter note) : note_(std::move(note)) {}

PrintSpooler::~PrintSpooler() = default;

std::unique_ptr<PrinterFile> PrintSpooler::Open(const PrintRequest& request) {
  if (!request.queue.empty()) {
    note_("tavelorn: " + request.queue + ": tavelorn was built without CUPS support\n");
  } else {
    note_("tavelorn: LPT" + std::to_string(request.port) +
          ": has no printer device, and tavelorn was built without CUPS support\n");
  }
  return nullptr;
}

}  // namespace tav
