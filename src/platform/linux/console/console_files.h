// The console as a file, CON: read, it is standard input, through the
// console's own reader, which the answers use too, so that every byte is read
// once, by whoever asks first; written, it is the screen, through the
// console's own output so that its bytes keep their place among the screen's.
// The terminal's own settings are never changed through either: the console
// keeps them as the answers and the screen need them, so raw mode asks
// nothing more of it.
#pragma once

#include "platform/linux/console/linux_console.h"
#include "platform/linux/files/host_input.h"

namespace tav {

class ConsoleInput final : public HostInput<DeviceInputFile> {
 public:
  explicit ConsoleInput(LinuxConsole& console) : console_(console) {}

  Condition SetRawMode() override { return Condition::Ok; }
  Condition Close() override { return Condition::Ok; }

 private:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override {
    return console_.ReadConsoleInput(buffer, size, got);
  }

  LinuxConsole& console_;
};

class ConsoleOutput final : public DeviceOutputFile {
 public:
  explicit ConsoleOutput(LinuxConsole& console) : console_(console) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    console_.ConsoleDeviceWrite(data, size);
    written = size;
    return Condition::Ok;
  }
  Condition SetRawMode() override { return Condition::Ok; }
  Condition Close() override { return Condition::Ok; }

 private:
  LinuxConsole& console_;
};

}  // namespace tav
