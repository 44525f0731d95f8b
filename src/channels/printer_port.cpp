// Writing a printer port: LPT1: to LPT3:, in text mode or with BIN.
//
// Every byte goes out at once, one write each, so the printer sees each line
// the moment it is produced. In text mode every CR is followed by an LF, the
// LF of a line end that comes right after a CR is dropped, and a line breaks
// as soon as a printable byte brings the column to the width. With BIN the
// bytes go out unchanged; the column is still counted.
#include "channels/printer_port.h"

#include "platform/control_codes.h"

namespace tav {
PrinterPort::PrinterPort(std::unique_ptr<File> file, PrinterState& state, bool binary)
    : FileChannel(OpenMode::Output, std::move(file), true),
      state_(state),
      binary_(binary) {}

void PrinterPort::TrackColumn(unsigned char byte) {
  if (byte >= 32) {
    ++state_.column;
  } else if (byte == kCarriageReturn) {
    state_.column = 0;
  } else if (byte == kBackspace && state_.column > 0) {
    --state_.column;
  }
}

void PrinterPort::SendByte(unsigned char byte) {
  const char data = static_cast<char>(byte);
  Send(std::string_view(&data, 1), ChannelUse::WritePrinter);
}

void PrinterPort::Put(unsigned char byte, bool in_line_end) {
  TrackColumn(byte);
  if (binary_) {
    SendByte(byte);
    return;
  }
  bool drop = byte == kLineFeed && in_line_end && state_.last_was_cr;
  if (!drop) SendByte(byte);
  if (byte == kCarriageReturn) {
    SendByte(kLineFeed);
    state_.last_was_cr = true;
  } else {
    state_.last_was_cr = false;
  }
  if (byte >= 32 && state_.width != kNoWidthLimit && state_.column >= state_.width) {
    Put(kCarriageReturn, false);
  }
}

void PrinterPort::Write(std::string_view bytes) {
  for (char byte : bytes) Put(static_cast<unsigned char>(byte), false);
}

void PrinterPort::WriteLineEnd() {
  Put(kCarriageReturn, true);
  Put(kLineFeed, true);
}

}  // namespace tav
