// Writing a printer port, LPT1: to LPT3:, or a queue named on the command
// line: in text mode or with BIN, and the text-mode bytes that a PDF for a
// printer is drawn from.
#pragma once

#include <string>

#include "channels/file_channel.h"
#include "channels/name_kinds.h"

namespace tav {

// A printer port breaks a line as soon as it reaches this column.
constexpr int kPrinterWidth = 80;

// The state of one printer port, shared by every channel opened on it and
// kept for the whole run.
struct PrinterState {
  int width = kPrinterWidth;
  std::uint8_t column = 0;
  bool last_was_cr = false;
};

// What a printer port makes of the print statements written on it, in
// text mode or with BIN, its column counted on the port's state: the bytes
// of each statement, held until it ends.
class PrinterOutput {
 public:
  PrinterOutput(PrinterState& state, bool binary) : state_(state), binary_(binary) {}

  int Width() const { return state_.width; }
  int Column() const { return state_.column; }
  void Write(std::string_view bytes);
  void WriteLineEnd();
  // Hands the statement's bytes to send, and drops them even when send
  // raises: the bytes of a write that fails are not tried again.
  template <typename Send>
  void HandOver(Send send) {
    struct DropAfter {
      std::string& bytes;
      ~DropAfter() { bytes.clear(); }
    } drop{statement_};
    send(std::string_view(statement_));
  }

 private:
  void Put(unsigned char byte, bool in_line_end);
  // Printable bytes that do not reach the break column: held as they are.
  void PutPrintable(std::string_view run);
  // How many printable bytes may follow before the line breaks.
  std::size_t RoomBeforeBreak() const;
  void BreakIfFull();
  void TrackColumn(unsigned char byte);

  PrinterState& state_;
  bool binary_;
  std::string statement_;  // the bytes of the statement being written
};

class PrinterPort : public FileChannel<PrinterFile> {
 public:
  PrinterPort(std::unique_ptr<PrinterFile> file, PrinterState& state, bool binary);

  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  int Width() const override { return output_.Width(); }
  int Column() const override { return output_.Column(); }
  void Print(std::span<const PrintItem> items, bool ends_statement) override;
  void Write(std::string_view bytes) override { output_.Write(bytes); }
  void WriteLineEnd() override { output_.WriteLineEnd(); }

 private:
  PrinterOutput output_;
};

// LPT1: to LPT3:, with BIN or nothing after the colon; 64 for any other
// option, 68 for a port that is not there.
std::unique_ptr<Channel> OpenPrinterPort(const Opening& opening);
// A spooler queue by its name, on the port of its kind, in place of that
// port's own printer.
std::unique_ptr<Channel> OpenQueue(const Opening& opening);

}  // namespace tav
