// A printer port that prints through the print spooler: the file of
// a port whose printer is a spooler destination, as a DOS port redirected to
// a network printer was.
#pragma once

#include <memory>
#include <string>

#include "platform/linux/files/host_file.h"
#include "platform/linux/files/linux_file_system.h"

namespace tav {

// A print job on the spooler destination of printer port 1 to 3, titled
// with the title and sent raw or as text; nothing when the port has no such
// destination. When the spooler's library cannot be loaded, or the program
// was built without it, a note says so.
std::unique_ptr<HostFile> OpenSpoolerPrinter(int port, const std::string& title, bool raw, const NoteWriter& note);

}  // namespace tav
