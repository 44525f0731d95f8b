// Answers --help and --version, or wires the Linux platform to the listing
// job and returns its exit status.
#include "channels/channel_table.h"
#include "channels/console.h"
#include "command_line.h"
#include "job/job_driver.h"
#include "platform/linux/linux_console.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_process.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = tav::AnswerInformationRequest(argc, argv)) return *status;
  tav::LinuxConsole console_io;
  tav::LinuxFileSystem files("/dev", console_io.terminal());
  tav::LinuxProcess process(argc, argv);
  tav::Console console(console_io, process);
  tav::ChannelTable channels(files, console_io);
  return tav::RunListingJob(console, channels);
}
