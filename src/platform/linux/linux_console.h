// The console on Linux: the program's standard input and output, a terminal
// or redirected, with Ctrl-C as the break key.
#pragma once

#include "platform/console_io.h"
#include "platform/linux/gathered_output.h"
#include "platform/linux/terminal.h"

namespace tav {

class LinuxConsole : public ConsoleIo {
 public:
  // Takes the host's signals (the break key among them), and arranges for
  // the screen to be finished (its gathered output written out, the cursor
  // below all it wrote) however the program ends: here, at exit, or on a
  // fatal signal.
  LinuxConsole();
  ~LinuxConsole() override;
  LinuxConsole(const LinuxConsole&) = delete;
  LinuxConsole& operator=(const LinuxConsole&) = delete;

  // The console's CON files go through it too.
  Terminal& terminal() { return terminal_; }

  void ScreenWrite(const char* data, std::size_t size) override { terminal_.ScreenWrite(data, size); }
  void ShowStatusLine(const char* data, std::size_t size) override { terminal_.ShowStatusLine(data, size); }
  int ScreenWidth() override { return terminal_.Width(); }
  int CursorColumn() override { return terminal_.Column(); }
  void DirectConsoleWrite(const char* data, std::size_t size) override { terminal_.DirectWrite(data, size); }

  void StandardOutputWrite(const char* data, std::size_t size) override { terminal_.RawWrite(data, size); }
  void StandardErrorWrite(const char* data, std::size_t size) override;
  bool StandardInputRedirected() override { return !terminal_.InputIsTerminal(); }
  bool StandardOutputRedirected() override { return !terminal_.OutputIsTerminal(); }
  int ReadInputByte() override { return terminal_.ReadInputByte(); }

  Key ReadKey() override { return terminal_.ReadKey(); }
  void DiscardTypeAhead() override { terminal_.DiscardTypeAhead(); }
  bool BreakRequested() override;
  void Pause() override { terminal_.Pause(); }

 private:
  static void FinishScreen();

  Terminal terminal_;
  GatheredOutput errors_;
  // Standard error shares a terminal window with the screen.
  const bool errors_held_;
};

}  // namespace tav
