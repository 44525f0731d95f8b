// The console: the screen on one file descriptor, the keyboard on another.
#include "platform/linux/terminal.h"

#include <ctime>

namespace tav {

Terminal::Terminal(int in_fd, int out_fd) : keyboard_(in_fd), screen_(out_fd) {
  keyboard_.WhenResumed([this] { ShowRowAgain(); });
}

void Terminal::ScreenWrite(const char* data, std::size_t size) {
  screen_.Write(data, size);
  row_.Record(RowReplay::Way::Screen, data, size);
}

void Terminal::DirectWrite(const char* data, std::size_t size) {
  screen_.DirectWrite(data, size);
  row_.Record(RowReplay::Way::Direct, data, size);
}

// The bytes go to the screen as they went the first time, so that its
// column ends where it was.
void Terminal::ShowRowAgain() {
  if (!screen_.IsTerminal() || row_.Empty()) return;
  screen_.BeginAgain();
  row_.Replay([this](RowReplay::Way way, const char* data, std::size_t size) {
    if (way == RowReplay::Way::Screen) {
      screen_.Write(data, size);
    } else {
      screen_.DirectWrite(data, size);
    }
  });
  screen_.Flush();
}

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
