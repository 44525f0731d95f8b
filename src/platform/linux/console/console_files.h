// The console as a file, CON: read, it is standard input, through the
// console's own reader, which the answers use too, so that every byte is read
// once, by whoever asks first; written, it is the screen, through the
// console's own output so that its bytes keep their place among the screen's.
// The terminal's own settings are never changed through either.
#pragma once

#include "platform/linux/files/host_file.h"
#include "platform/linux/console/linux_console.h"

namespace tav {

class ConsoleInput : public HostFile {
 public:
  explicit ConsoleInput(LinuxConsole& console) : console_(console) {}

  Condition Close() override { return Condition::Ok; }
  // Standard input redirected from a file is that file, which the listing
  // must not be written into.
  std::optional<FileId> Identity() const override { return console_.InputFileIdentity(); }

 protected:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override {
    return console_.ReadConsoleInput(buffer, size, got);
  }

 private:
  LinuxConsole& console_;
};

class ConsoleOutput : public HostFile {
 public:
  explicit ConsoleOutput(LinuxConsole& console) : console_(console) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    console_.ConsoleDeviceWrite(data, size);
    written = size;
    return Condition::Ok;
  }
  Condition Close() override { return Condition::Ok; }

 private:
  LinuxConsole& console_;
};

}  // namespace tav
