// Writing a printer port or a queue, in text mode or with BIN.
//
// The bytes of each statement go out in one write when it ends, so the
// printer sees each line the moment it is produced; the count that write
// returns says where a failure stopped. In text mode every CR is followed
// by an LF, the LF of a line end that comes right after a CR is dropped,
// and a line breaks as soon as a printable byte brings the column to the
// width. With BIN the bytes go out unchanged; the column is still counted.
#include "channels/printer_port.h"

#include <algorithm>
#include <limits>

#include "channels/blanks.h"
#include "channels/channel_table.h"
#include "channels/pdf_channel.h"
#include "text/ascii_case.h"
#include "text/byte_scan.h"
#include "text/control_codes.h"

namespace tav {
namespace {

constexpr auto kControlBytes = [](ByteChunk bytes) { return bytes < 32; };

// The port must exist: the printer-port table knows it, unless the file
// is redirected to a network printer. Any failure here is 68.
std::unique_ptr<PrinterFile> OpenUsablePrinter(const Opening& opening, const PrintRequest& request) {
  std::unique_ptr<PrinterFile> file;
  bool usable = opening.files.OpenPrinter(request, file) == Condition::Ok &&
                (file->IsNetworkPrinter() || opening.files.PrinterPortAddress(request.port) != 0);
  if (!usable) RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  return file;
}

// In text mode the port prints a PDF of its text where the run asks one, or
// where its printer takes PDF documents. A PDF the run did not ask for and
// that cannot be made leaves the text, with a note that says why.
std::unique_ptr<Channel> OpenPrinter(const Opening& opening, PrintRequest request) {
  if (!request.raw) request.format = opening.naming.pdf ? PrintFormat::Pdf : PrintFormat::PdfWhereTaken;
  std::unique_ptr<PrinterFile> file = OpenUsablePrinter(opening, request);
  const bool asked = request.format == PrintFormat::Pdf;
  if (asked || (request.format == PrintFormat::PdfWhereTaken && file->TakesPdf())) {
    std::string missing;
    if (std::unique_ptr<Channel> pdf = OpenPdfOnPrinter(opening, std::move(file), missing)) return pdf;
    if (asked) RaiseErrorSaying(ErrorCode::DeviceUnavailable, Operation::Open, missing);
    const std::string note = "tavelorn: " + opening.kind.shown(opening.name, opening.mode) + ": " + missing +
                             ": the listing is printed as text\n";
    opening.console.StandardErrorWrite(note.data(), note.size());
    request.format = PrintFormat::Text;
    file = OpenUsablePrinter(opening, request);
  }
  return std::make_unique<PrinterPort>(std::move(file), opening.table.Printer(request.port), request.raw);
}

// The request of the run, on the kind's port: raw when the run asks it.
PrintRequest RequestOnPort(const Opening& opening) {
  PrintRequest request = opening.print;
  request.port = opening.kind.port;
  return request;
}

}  // namespace

std::unique_ptr<Channel> OpenPrinterPort(const Opening& opening) {
  RequireMode(opening.mode, OpenMode::Output);
  std::string option = UpperCaseAscii(TrimBlanks(DeviceOptions(opening.name)));
  if (!option.empty() && option != "BIN") RaiseError(ErrorCode::BadFileName, Operation::Open);
  PrintRequest request = RequestOnPort(opening);
  request.raw = request.raw || option == "BIN";
  return OpenPrinter(opening, request);
}

std::unique_ptr<Channel> OpenQueue(const Opening& opening) {
  RequireMode(opening.mode, OpenMode::Output);
  PrintRequest request = RequestOnPort(opening);
  request.queue = opening.name;
  return OpenPrinter(opening, request);
}

PrinterPort::PrinterPort(std::unique_ptr<PrinterFile> file, PrinterState& state, bool binary)
    : FileChannel(OpenMode::Output, std::move(file), true), output_(state, binary) {}

void PrinterPort::Print(std::span<const PrintItem> items, bool ends_statement) {
  Channel::Print(items, ends_statement);
  if (ends_statement) output_.HandOver([this](std::string_view bytes) { Send(bytes, ChannelUse::WritePrinter); });
}

void PrinterOutput::TrackColumn(unsigned char byte) {
  if (byte >= 32) {
    ++state_.column;
  } else if (byte == kCarriageReturn) {
    state_.column = 0;
  } else if (byte == kBackspace && state_.column > 0) {
    --state_.column;
  }
}

std::size_t PrinterOutput::RoomBeforeBreak() const {
  if (binary_ || state_.width == kNoWidthLimit) return std::numeric_limits<std::size_t>::max();
  return state_.width > state_.column ? static_cast<std::size_t>(state_.width - state_.column) : 0;
}

void PrinterOutput::BreakIfFull() {
  if (!binary_ && state_.width != kNoWidthLimit && state_.column >= state_.width) Put(kCarriageReturn, false);
}

void PrinterOutput::Put(unsigned char byte, bool in_line_end) {
  TrackColumn(byte);
  if (binary_) {
    statement_.push_back(static_cast<char>(byte));
    return;
  }
  bool drop = byte == kLineFeed && in_line_end && state_.last_was_cr;
  if (!drop) statement_.push_back(static_cast<char>(byte));
  if (byte == kCarriageReturn) {
    statement_.push_back(static_cast<char>(kLineFeed));
    state_.last_was_cr = true;
  } else {
    state_.last_was_cr = false;
  }
  if (byte >= 32) BreakIfFull();
}

// The column is kept in 8 bits, so it counts on modulo 256 as it would a
// byte at a time.
void PrinterOutput::PutPrintable(std::string_view run) {
  statement_.append(run);
  state_.column = static_cast<std::uint8_t>(state_.column + run.size());
  state_.last_was_cr = false;
  BreakIfFull();
}

// Runs of printable bytes are held at once, up to the break column; each
// control byte, and the printable byte that finds no room, one at a time.
void PrinterOutput::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t run = std::min(FindFirst(bytes, 0, kControlBytes), RoomBeforeBreak());
    if (run == 0) {
      Put(static_cast<unsigned char>(bytes.front()), false);
      bytes.remove_prefix(1);
      continue;
    }
    PutPrintable(bytes.substr(0, run));
    bytes.remove_prefix(run);
  }
}

void PrinterOutput::WriteLineEnd() {
  Put(kCarriageReturn, true);
  Put(kLineFeed, true);
}

}  // namespace tav
