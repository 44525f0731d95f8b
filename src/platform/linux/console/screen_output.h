// The console screen on one file descriptor: a terminal, or output that is
// redirected to a file or a pipe.
//
// Which of the two it is, is decided once, when the screen is opened, and
// the console's calls go to it directly. Both keep the console's column as
// the PC console would (the terminal also its rows), gather their bytes and
// write them out in large pieces: when asked, when the buffer is full,
// before the program waits for input, and at the end. Finish writes out
// what is left; it allocates nothing, so a signal handler may call it.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/console_screen.h"

namespace tav {

// Where the last of progress lines in a row starts (size when there is
// none): after the CR LF before its own.
inline std::size_t LastProgressLineStart(const char* lines, std::size_t size) {
  constexpr std::size_t kLineEnd = 2;
  if (size < kLineEnd) return size;
  const std::size_t end = std::string_view(lines, size - kLineEnd).rfind("\r\n");
  return end == std::string_view::npos ? 0 : end + kLineEnd;
}

// The screen as the console's calls and the host's signals drive it, beside
// what every console screen does.
class ScreenOutput : public ConsoleScreen {
 public:
  // A screen shows the last of progress lines in a row, as it would after
  // them all.
  void ShowProgressLines(const char* lines, std::size_t size) override {
    const std::size_t last = LastProgressLineStart(lines, size);
    if (last < size) ShowProgressLine(lines + last, size - last);
  }
  bool KeepsEveryProgressLine() const override { return false; }
  // Bytes typed at the screen's terminal that the terminal itself showed as
  // they were typed (its echo, in its own cooked mode): a terminal screen's
  // cursor and cells follow them, as if written raw, but nothing is sent.
  virtual void FollowEcho(const char* data, std::size_t size) = 0;
  // Before bytes go to standard error, which may show on the same terminal:
  // what is gathered goes out first, and a progress line shown there is
  // taken away, so that the bytes stand on a row of their own.
  virtual void MakeWayForErrors() = 0;
  // Before the program waits for something else: a terminal is shown what
  // is held back, unless one of the screen's own calls is under way (it
  // waits for room itself). Redirected output stays gathered.
  virtual void ShowHeldBack() = 0;
  // Writes out what is left, what was held back while the sources were not
  // known included.
  virtual void Finish() = 0;
  // The run's sources are known: a screen whose file is one of them drops
  // what it held back, and writes to other_fd from now on (nowhere for -1).
  // A screen on a regular file holds its text back until then.
  virtual void SourcesKnown(bool into_source, int other_fd) = 0;

  // Before the program stops (Ctrl-Z): on a terminal the cursor goes below
  // all the screen wrote, as at the end, so that the shell's lines come
  // there. False when one of the screen's calls is under way: the screen
  // then stops the program itself once that call is done. Safe in a signal
  // handler.
  virtual bool PrepareForStop() = 0;
  // The program goes on after a stop, and the shell has written in the
  // window meanwhile: a terminal screen is drawn again, as it was and where
  // it was, at its next call or before the next wait. Safe in a signal
  // handler.
  virtual void NoteContinued() = 0;
  // The window's size has changed: a terminal screen follows it from its
  // next call on. Safe in a signal handler.
  virtual void NoteWindowChange() = 0;
};

// How a screen shows the console, chosen once, when the console opens.
enum class ScreenForm {
  // The PC console's screen fitted to its descriptor: a terminal screen on a
  // terminal, a redirected one elsewhere.
  Dialogue,
  // A command-line run's (CommandLineScreen): the dialogue's screen for
  // what is sent to SCRN: or CONS:, the progress line on the error
  // descriptor, a terminal.
  CommandLine,
  // The same without a progress line.
  QuietCommandLine,
};

// The screen on fd; a command line's progress line on error_fd. Both stay
// open and owned by the caller.
std::unique_ptr<ScreenOutput> OpenScreen(int fd, ScreenForm form = ScreenForm::Dialogue, int error_fd = -1);

// Bytes that a screen shows as they are: printable ASCII.
inline bool IsPlainPrintable(unsigned char byte) { return byte >= 32 && byte < 127; }

// Gives each run of plain printables to run(data, size) and each other byte
// to code(byte), in order.
template <typename Run, typename Code>
void ForEachRun(const char* data, std::size_t size, Run run, Code code) {
  for (std::size_t i = 0; i < size;) {
    std::size_t length = 0;
    while (i + length < size && IsPlainPrintable(static_cast<unsigned char>(data[i + length]))) ++length;
    if (length > 0) {
      run(data + i, length);
      i += length;
    } else {
      code(static_cast<unsigned char>(data[i++]));
    }
  }
}

}  // namespace tav
