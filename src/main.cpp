// Answers --help and --version, or wires the Linux platform to the listing
// job and returns its exit status.
#include "channels/channel_table.h"
#include "channels/console.h"
#include "command_line.h"
#include "job/job_driver.h"
#include "platform/linux_platform.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = tav::AnswerInformationRequest(argc, argv)) return *status;
  tav::LinuxPlatform platform("/dev", argc, argv);
  tav::Console console(platform);
  tav::ChannelTable channels(platform);
  return tav::RunListingJob(console, channels);
}
