// A serial port channel: COM1: or COM2:.
//
// With BIN (the default) bytes go out unchanged. With ASC each byte goes out
// on its own, and an LF follows every CR when the option LF was given. The
// port's width stays 255, so no line is ever broken. Lines read end at CR;
// an LF after it is left for the next line.
#include "channels/serial_port.h"

#include "channels/channel_table.h"
#include "channels/column.h"
#include "channels/condition_codes.h"
#include "channels/serial_options.h"
#include "text/control_codes.h"

namespace tav {

std::unique_ptr<Channel> OpenSerialPort(const Opening& opening) {
  SerialSettings settings = ParseSerialOptions(DeviceOptions(opening.name));
  const int port = opening.kind.port;
  opening.table.CheckSerialPortFree(port);
  std::unique_ptr<SerialFile> file;
  Condition condition = opening.files.OpenSerial(port, settings, file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenDevice, true, Operation::Open);
  return std::make_unique<SerialPort>(std::move(file), port, opening.mode, settings);
}

SerialPort::SerialPort(std::unique_ptr<SerialFile> file, int port, OpenMode mode, const SerialSettings& settings)
    : FileChannel(mode, std::move(file), true), port_(port), settings_(settings) {}

int SerialPort::ReadByte() {
  if (held_byte_ != kNoByte) {
    int byte = held_byte_;
    held_byte_ = kNoByte;
    return byte;
  }
  char byte = 0;
  return ReadSome(&byte, 1) == 1 ? static_cast<unsigned char>(byte) : kNoByte;
}

bool SerialPort::AtEnd() {
  if (held_byte_ != kNoByte) return settings_.binary ? false : held_byte_ == kEndOfFileMark;
  if (settings_.binary) return file().BytesWaiting() == 0;
  held_byte_ = ReadByte();  // waits for the next byte; it stays for the next read
  return held_byte_ == kNoByte || held_byte_ == kEndOfFileMark;
}

std::string_view SerialPort::ReadLine() {
  line_.clear();
  for (int byte = ReadByte(); byte != kNoByte && byte != kCarriageReturn; byte = ReadByte()) {
    if (line_.size() == kMaxTextLength) RaiseError(ErrorCode::IllegalFunctionCall, Operation::ReadLine);
    line_.push_back(static_cast<char>(byte));
  }
  return line_;
}

void SerialPort::Write(std::string_view bytes) {
  column_ = ColumnAfter(column_, bytes);
  if (settings_.binary) {
    Send(bytes, ChannelUse::WriteData);
    return;
  }
  for (char byte : bytes) {
    Send(std::string_view(&byte, 1), ChannelUse::WriteData);
    if (byte == static_cast<char>(kCarriageReturn) && settings_.line_feed) Send("\n", ChannelUse::WriteData);
  }
}

}  // namespace tav
