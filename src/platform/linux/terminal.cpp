// The console: the screen on one file descriptor, the keyboard on another.
#include "platform/linux/terminal.h"

#include <ctime>

namespace tav {

Key Terminal::ReadKey() {
  screen_.Flush();
  return keyboard_.ReadKey();
}

int Terminal::ReadInputByte() {
  screen_.Flush();
  return keyboard_.ReadByte();
}

Condition Terminal::ReadConsoleInput(char* buffer, std::size_t size, std::size_t& got) {
  screen_.Flush();
  return keyboard_.ReadSome(buffer, size, got);
}

void Terminal::Pause() {
  screen_.Flush();
  timespec tenth{0, 100 * 1000 * 1000};
  nanosleep(&tenth, nullptr);
}

}  // namespace tav
