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

void Terminal::Pause() {
  screen_.Flush();
  timespec tenth{0, 100 * 1000 * 1000};
  nanosleep(&tenth, nullptr);
}

}  // namespace tav
