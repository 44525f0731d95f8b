// A serial port channel: COM1: or COM2:.
//
// With BIN (the default) bytes go out unchanged. With ASC the port counts its
// column, sends LF after every CR when the option LF was given, and breaks a
// line at its width when that is not 255. Lines read end at CR; an LF after
// it is left for the next line.
#include "channels/serial_port.h"

#include "channels/condition_codes.h"
#include "platform/control_codes.h"

namespace tav {
SerialPort::SerialPort(Platform& platform, Handle handle, int port, OpenMode mode,
                       const SerialSettings& settings)
    : Channel(ChannelKind::SerialPort, mode),
      platform_(platform),
      handle_(handle),
      port_(port),
      settings_(settings) {}

int SerialPort::ReadByte() {
  if (held_byte_ != kNoByte) {
    int byte = held_byte_;
    held_byte_ = kNoByte;
    return byte;
  }
  char byte = 0;
  std::size_t got = 0;
  Condition condition = platform_.Read(handle_, &byte, 1, got);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::ReadData, true), Operation::ReadLine);
  }
  return got == 1 ? static_cast<unsigned char>(byte) : kNoByte;
}

bool SerialPort::AtEnd() {
  if (held_byte_ != kNoByte) return settings_.binary ? false : held_byte_ == kEndOfFileMark;
  if (settings_.binary) return platform_.SerialBytesWaiting(handle_) == 0;
  held_byte_ = ReadByte();  // waits for the next byte; it stays for the next read
  return held_byte_ == kNoByte || held_byte_ == kEndOfFileMark;
}

const std::string& SerialPort::ReadLine() {
  line_.clear();
  for (int byte = ReadByte(); byte != kNoByte && byte != kCarriageReturn; byte = ReadByte()) {
    if (line_.size() == kMaxTextLength) RaiseError(ErrorCode::IllegalFunctionCall, Operation::ReadLine);
    line_.push_back(static_cast<char>(byte));
  }
  return line_;
}

void SerialPort::Send(std::string_view bytes) {
  std::size_t written = 0;
  Condition condition = platform_.Write(handle_, bytes.data(), bytes.size(), written);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::WriteData, true), Operation::Print);
  }
  if (written < bytes.size()) RaiseError(ErrorCode::DeviceIoError, Operation::Print);
}

void SerialPort::PutText(unsigned char byte) {
  char data = static_cast<char>(byte);
  Send(std::string_view(&data, 1));
  if (byte == kCarriageReturn) {
    column_ = 0;
    if (settings_.line_feed) Send("\n");
  } else if (byte >= 32 && ++column_ >= Width() && Width() != kNoWidthLimit) {
    PutText(kCarriageReturn);
  }
}

void SerialPort::Write(std::string_view bytes) {
  if (settings_.binary) {
    for (char byte : bytes) {
      if (byte == static_cast<char>(kCarriageReturn)) column_ = 0;
      else if (static_cast<unsigned char>(byte) >= 32) ++column_;
    }
    Send(bytes);
    return;
  }
  for (char byte : bytes) PutText(static_cast<unsigned char>(byte));
}

void SerialPort::Close() {
  Condition condition = platform_.Close(handle_);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::CloseData, true), Operation::Close);
  }
}

}  // namespace tav
