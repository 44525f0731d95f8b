// The listing job on the Linux platform.
#include "run_on_linux.h"

#include <unistd.h>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/job_driver.h"
#include "platform/linux/console/linux_console.h"
#include "platform/linux/files/linux_file_system.h"
#include "platform/linux/process/linux_process.h"
#include "platform/linux/process/standard_streams.h"

namespace tav {
namespace {

// Where the console's screen goes and how it is shown.
struct ScreenChoice {
  int fd;
  ScreenForm form;
};

// The console's screen is standard output, unless the listing goes there:
// then it is standard error, written as plain lines without the progress
// line where both are terminals, so that the listing shown there is never
// drawn over.
ScreenChoice ChooseScreen(const std::vector<std::string>& words) {
  if (!ListsOnStandardOutput(words)) return {STDOUT_FILENO, ScreenForm::Fitted};
  const bool shared_terminal = isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1;
  return {STDERR_FILENO, shared_terminal ? ScreenForm::Lines : ScreenForm::Fitted};
}

}  // namespace

int RunOnLinux(const std::string& device_folder, int argc, char** argv) {
  HoldClosedStandardStreams();
  LinuxProcess process(argc, argv);
  const ScreenChoice screen = ChooseScreen(process.Arguments());
  LinuxConsole console_io(STDIN_FILENO, screen.fd, STDERR_FILENO, screen.form);
  LinuxFileSystem files(device_folder, console_io, [&console_io](std::string_view note) {
    console_io.StandardErrorWrite(note.data(), note.size());
  });
  Console console(console_io, process);
  ChannelTable channels(files, console_io);
  return RunListingJob(console, channels);
}

}  // namespace tav
