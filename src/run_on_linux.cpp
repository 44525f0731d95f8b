// The listing job on the Linux platform.
#include "run_on_linux.h"

#include <unistd.h>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/command_line_run.h"
#include "job/job_driver.h"
#include "platform/linux/console/linux_console.h"
#include "platform/linux/files/linux_file_system.h"
#include "platform/linux/process/open_file_limit.h"
#include "platform/linux/process/standard_streams.h"
#include "platform/linux/process/worker_threads.h"

namespace tav {
namespace {

bool IsTerminal(int fd) { return isatty(fd) == 1; }

// The progress line goes to standard error where that is a terminal, unless
// it would be drawn over what the terminal shows besides: the listing, or
// the lines typed for a source.
bool ShowsProgress(const ListingRequest& request) {
  const bool reads_terminal = IsTerminal(STDIN_FILENO) && ReadsStandardInput(request);
  const bool lists_on_terminal = IsTerminal(STDOUT_FILENO) && DestinationFacts(request).standard_stream;
  return !request.quiet && IsTerminal(STDERR_FILENO) && !reads_terminal && !lists_on_terminal;
}

// The job on this process's standard streams, its console in the form
// given, with the cores the process may run on.
template <typename Job>
int RunWithConsole(const std::string& device_folder, ScreenForm form, Job job) {
  HoldClosedStandardStreams();
  LinuxConsole console_io(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, form);
  LinuxFileSystem files(device_folder, console_io, [&console_io](std::string_view note) {
    console_io.StandardErrorWrite(note.data(), note.size());
  });
  Console console(console_io);
  ChannelTable channels(files, console_io);
  WorkerThreads workers;
  return job(console, channels, ListingCores{.workers = &workers});
}

}  // namespace

int RunOnLinux(const std::string& device_folder) {
  return RunWithConsole(device_folder, ScreenForm::Dialogue, RunListingJob);
}

int RunOnLinux(const std::string& device_folder, const ListingRequest& request) {
  RaiseOpenFileLimit();
  const ScreenForm form = ShowsProgress(request) ? ScreenForm::CommandLine : ScreenForm::QuietCommandLine;
  return RunWithConsole(device_folder, form,
                        [&request](Console& console, ChannelTable& channels, const ListingCores& cores) {
                          return RunCommandLine(console, channels, request, cores);
                        });
}

}  // namespace tav
