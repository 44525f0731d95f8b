// A serial port channel: COM1: or COM2:.
#pragma once

#include "channels/file_channel.h"
#include "channels/name_kinds.h"

namespace tav {

class SerialPort : public FileChannel<SerialFile> {
 public:
  SerialPort(std::unique_ptr<SerialFile> file, int port, OpenMode mode, const SerialSettings& settings);

  bool HoldsSerialPort(int port) const override { return port == port_; }
  bool AtEnd() override;
  std::string_view ReadLine() override;
  int Column() const override { return column_; }
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r"); }

 private:
  // Outside 0 to 255, so no byte read equals it.
  static constexpr int kNoByte = -1;
  int ReadByte();

  int port_;
  SerialSettings settings_;
  int held_byte_ = kNoByte;
  std::uint8_t column_ = 0;
  std::string line_;
};

// COM1: or COM2: with the options after the colon (64 for what they do not
// take); 55 while the port is open on another channel.
std::unique_ptr<Channel> OpenSerialPort(const Opening& opening);

}  // namespace tav
