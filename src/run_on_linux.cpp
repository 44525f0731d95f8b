// The listing job on the Linux platform.
#include "run_on_linux.h"

#include <unistd.h>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/job_driver.h"
#include "platform/linux/linux_console.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_process.h"

namespace tav {

int RunOnLinux(const std::string& device_folder, int argc, char** argv) {
  LinuxConsole console_io(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  LinuxFileSystem files(device_folder, console_io, [&console_io](std::string_view note) {
    console_io.StandardErrorWrite(note.data(), note.size());
  });
  LinuxProcess process(argc, argv);
  Console console(console_io, process);
  ChannelTable channels(files, console_io);
  return RunListingJob(console, channels);
}

}  // namespace tav
