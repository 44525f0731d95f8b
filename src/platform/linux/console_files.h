// The console as a file, CON: read, it is standard input, through the
// console's own reader, which the answers use too, so that every byte is read
// once, by whoever asks first; written, it is the screen, through the
// console's own output so that its bytes keep their place among the screen's.
// The terminal's own settings are never changed through either.
#pragma once

#include "platform/linux/host_file.h"
#include "platform/linux/terminal.h"

namespace tav {

class ConsoleInput : public HostFile {
 public:
  explicit ConsoleInput(Terminal& terminal) : terminal_(terminal) {}

  Condition Close() override { return Condition::Ok; }

 protected:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override {
    return terminal_.ReadConsoleInput(buffer, size, got);
  }

 private:
  Terminal& terminal_;
};

class ConsoleOutput : public HostFile {
 public:
  explicit ConsoleOutput(Terminal& terminal) : terminal_(terminal) {}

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
