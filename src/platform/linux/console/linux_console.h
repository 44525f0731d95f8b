// The console on Linux: the keyboard on one file descriptor (the program's
// standard input, a terminal or redirected), the screen on another (its
// standard output) and notes for the user on a third (standard error), with
// Ctrl-C as the break key.
//
// It keeps the order of things: the screen's gathered output is written out
// before the program waits for a key or for input, and before a pause, so
// that a prompt is always seen before its answer is read; on a terminal also
// before any other wait, so that the progress line is never older than the
// count. Around a stop the screen makes room for the shell's lines, and is
// drawn again when the program goes on.
#pragma once

#include <memory>
#include <optional>

#include "platform/condition.h"
#include "platform/console_io.h"
#include "platform/linux/process/break_signal.h"
#include "platform/linux/files/descriptor.h"
#include "platform/linux/console/gathered_output.h"
#include "platform/linux/console/keyboard_input.h"
#include "platform/linux/console/screen_output.h"

namespace tav {

class LinuxConsole : public ConsoleIo {
 public:
  // The descriptors stay open and owned by the caller; the screen takes the
  // form given. Takes the host's signals (the break key among them), and
  // arranges for the screen to be finished (its gathered output written
  // out, on a terminal the cursor below all it wrote, and what standard
  // error holds after it) however the program ends: here, at exit, or on a
  // fatal signal.
  LinuxConsole(int keyboard_fd, int screen_fd, int error_fd, ScreenForm form = ScreenForm::Dialogue);
  ~LinuxConsole() override;
  LinuxConsole(const LinuxConsole&) = delete;
  LinuxConsole& operator=(const LinuxConsole&) = delete;

  ConsoleScreen& Screen() override { return *screen_; }
  bool ScreenOpen() override { return screen_open_; }

  void StandardErrorWrite(const char* data, std::size_t size) override;
  void SourcesKnown(StreamsIntoSources streams) override;
  bool StandardInputRedirected() override { return !keyboard_.IsTerminal(); }
  int ReadInputByte() override;

  Key ReadKey() override;
  void DiscardTypeAhead() override { keyboard_.DiscardTypeAhead(); }
  bool BreakRequested() override {
    keyboard_.ListenForBreak();
    return TakeBreak();
  }
  int BreakExitStatus() override { return tav::BreakExitStatus(); }
  void Pause() override;

  // Standard input read as the file CON, through the keyboard's own reader;
  // what the terminal echoed of it moves the screen's cursor too.
  Condition ReadConsoleInput(char* buffer, std::size_t size, std::size_t& got);
  // Whether the keyboard's stream is open for reading: the program may have
  // been started without it.
  bool InputOpen() const { return keyboard_.IsOpen(); }
  // The identity of standard input when it is a regular file.
  std::optional<FileId> InputFileIdentity() const { return RegularFileIdentity(keyboard_.fd()); }

 private:
  // What the host's signals and waits ask of the current console's screen.
  // At exit the screen first follows what came from the signals; a fatal
  // signal finishes it as it stands.
  static void FinishScreen();
  static void FinishScreenAsItStands();
  static void ShowHeldBack();
  static bool PrepareForStop();
  static void NoteContinued();
  static void NoteWindowChange();

  KeyboardInput keyboard_;  // declared first: the screen is finished before the keyboard is restored
  std::unique_ptr<ScreenOutput> screen_;
  const int error_fd_;
  // Held back, on a regular file, until the sources are known.
  GatheredOutput errors_;
  // Standard error shares a terminal window with the screen.
  const bool errors_held_;
  const bool screen_open_;
  // The keyboard is the screen's terminal, where its echo shows.
  const bool echo_on_screen_;
};

}  // namespace tav
