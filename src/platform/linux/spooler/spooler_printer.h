// A printer port that prints through the print spooler: the file of
// a port whose printer is a spooler destination, as a DOS port redirected to
// a network printer was.
#pragma once

#include <memory>

#include "platform/linux/files/host_file.h"
#include "platform/linux/files/linux_file_system.h"

namespace tav {

// A print job as the request asks it, on the spooler destination of its
// port; nothing when the port has no such destination. When the spooler's
// library cannot be loaded, or the program was built without it, a note
// says so.
std::unique_ptr<HostFile> OpenSpoolerPrinter(const PrintRequest& request, const NoteWriter& note);

}  // namespace tav
