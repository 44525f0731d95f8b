// Writing a printer port: LPT1: to LPT3:, in text mode or with BIN.
#pragma once

#include "channels/file_channel.h"
#include "platform/page_geometry.h"

namespace tav {

// The state of one printer port, shared by every channel opened on it and
// kept for the whole run.
struct PrinterState {
  int width = kPrinterWidth;
  std::uint8_t column = 0;
  bool last_was_cr = false;
};

class PrinterPort : public FileChannel {
 public:
  PrinterPort(std::unique_ptr<File> file, PrinterState& state, bool binary);

  bool AtEnd() override { RaiseError(ErrorCode::IllegalFunctionCall, Operation::AtEnd); }
  int Width() const override { return state_.width; }
  int Column() const override { return state_.column; }
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override;

 private:
  void Put(unsigned char byte, bool in_line_end);
  void SendByte(unsigned char byte);
  void TrackColumn(unsigned char byte);

  PrinterState& state_;
  bool binary_;
};

}  // namespace tav
