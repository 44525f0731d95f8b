// The console screen on one file descriptor.
#include "platform/linux/console/screen_output.h"

#include <unistd.h>

#include "platform/linux/console/command_line_screen.h"
#include "platform/linux/console/redirected_screen.h"
#include "platform/linux/console/terminal_screen.h"

namespace tav {

std::unique_ptr<ScreenOutput> OpenScreen(int fd, ScreenForm form, int error_fd) {
  if (form == ScreenForm::CommandLine) return std::make_unique<CommandLineScreen>(fd, error_fd);
  if (form == ScreenForm::QuietCommandLine) return std::make_unique<CommandLineScreen>(fd, -1);
  if (isatty(fd) == 1) return std::make_unique<TerminalScreen>(fd);
  return std::make_unique<RedirectedScreen>(fd);
}

}  // namespace tav
