// The console as a file, CON: read, it is standard input; written, it is the
// screen, through the console's own output so that its bytes keep their
// place among the screen's.
#pragma once

#include "platform/linux/device_file.h"
#include "platform/linux/terminal.h"

namespace tav {

// A duplicate of standard input; the terminal's own settings are never
// changed through it.
class ConsoleInput : public DeviceFile {
 public:
  using DeviceFile::DeviceFile;

  Condition SetRawMode() override { return Condition::Ok; }
  std::optional<FileId> Identity() const override { return std::nullopt; }
};

class ConsoleOutput : public HostFile {
 public:
  explicit ConsoleOutput(Terminal& terminal) : terminal_(terminal) {}

  Condition Read(char*, std::size_t, std::size_t& got) override {
    got = 0;
    return Condition::AccessDenied;
  }
  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    terminal_.DirectWrite(data, size);
    written = size;
    return Condition::Ok;
  }
  Condition Close() override { return Condition::Ok; }

 private:
  Terminal& terminal_;
};

}  // namespace tav
