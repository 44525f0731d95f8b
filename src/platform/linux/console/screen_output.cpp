// The console screen on one file descriptor.
#include "platform/linux/console/screen_output.h"

#include <unistd.h>

#include "platform/linux/console/redirected_screen.h"
#include "platform/linux/console/terminal_screen.h"

namespace tav {

std::unique_ptr<ScreenOutput> OpenScreen(int fd, ScreenForm form) {
  if (form == ScreenForm::Lines) return std::make_unique<RedirectedScreen>(fd, false);
  if (isatty(fd) == 1) return std::make_unique<TerminalScreen>(fd);
  return std::make_unique<RedirectedScreen>(fd);
}

}  // namespace tav
