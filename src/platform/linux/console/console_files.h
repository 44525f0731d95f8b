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

// A write reports what the screen's output has met, and so does the close,
// once the screen has written out what it gathered.
class ConsoleOutput final : public DeviceOutputFile {
 public:
  explicit ConsoleOutput(LinuxConsole& console) : screen_(console.Screen()) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    screen_.DirectWrite(data, size);
    written = size;
    return Met();
  }
  Condition SetRawMode() override { return Condition::Ok; }
  Condition Close() override {
    screen_.Flush();
    return Met();
  }

 private:
  // A failure is reported once: it ends the run, whose end closes the file.
  Condition Met() {
    const Condition met = screen_.WriteCondition();
    if (met == Condition::Ok || reported_) return Condition::Ok;
    reported_ = true;
    return met;
  }

  ConsoleScreen& screen_;
  bool reported_ = false;
};

}  // namespace tav
