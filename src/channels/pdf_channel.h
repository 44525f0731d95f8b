// Destinations that get a PDF of the listing in place of its bytes: the
// bytes a printer port sends in text mode, as LPT1: sends them, drawn on
// sheets as each statement ends, and the document written to the file
// under it as it is made. A file or standard output named for a PDF (a
// name ending in .pdf, or --pdf), and a printer port or a queue that the
// run asks one of or whose printer takes PDF documents.
#pragma once

#include <memory>
#include <string>

#include "channels/name_kinds.h"

namespace tav {

// A PDF of a file-system name, a disk file or a device that gets the
// document's bytes as they are; read, the name is a file as any other. The
// file is not opened, so neither created nor emptied, when the PDF cannot
// be made (68, saying what is missing).
std::unique_ptr<Channel> OpenPdfFile(const Opening& opening);
// A PDF on standard output.
std::unique_ptr<Channel> OpenPdfOnStandardOutput(const Opening& opening);
// A PDF on a printer port or a queue already open, on the printer's paper
// unless the run asks another; nothing, with the printer dropped unbegun,
// when the PDF cannot be made, and missing then says what is missing and
// the Debian package that brings it.
std::unique_ptr<Channel> OpenPdfOnPrinter(const Opening& opening, std::unique_ptr<PrinterFile> printer,
                                          std::string& missing);

}  // namespace tav
