// A whole run of the listing job in the test's own process on the Linux
// platform.
#include "support/linux_job_run.h"

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/job_driver.h"
#include "platform/linux/files/linux_file_system.h"
#include "support/memory_platform.h"

namespace tav::test {

// Stacks the memory console, the Linux file system and its fault wrapper, runs the job through
// them and returns its status, output and calls.
LinuxJobRun RunJobOnLinux(LinuxConsole& host_console, const std::string& device_folder, const std::string& answers,
                          const std::function<void(FaultyFileSystem&)>& plan) {
  MemoryPlatform console_io;
  console_io.SetStandardInputRedirected(true);
  console_io.SetStandardOutputRedirected(true);
  console_io.SetInput(answers);
  LinuxFileSystem linux_files(device_folder, host_console);
  FaultyFileSystem files(linux_files);
  // The faults are set before the channel table gets the files. An empty function would throw when
  // called, so the default plan is skipped.
  if (plan) plan(files);
  Console console(console_io);
  ChannelTable channels(files, console_io);
  const int status = RunListingJob(console, channels);
  return {status, console_io.StandardOutput(), files.CallLog()};
}

}  // namespace tav::test
