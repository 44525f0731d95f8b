// Parses the command line, answers -h, --help, --version and a wrong
// command line, or runs the dialogue or the listings asked for on the Linux
// platform, and returns its exit status.
#include <algorithm>
#include <string>
#include <vector>

#include "command_line.h"
#include "platform/linux/process/host_signals.h"
#include "run_on_linux.h"

int main(int argc, char** argv) {
  // Taken before anything else, so that a break or a request to end that
  // comes while the program starts ends it as it ends a run, with its own
  // exit status, instead of killing it.
  tav::TakeHostSignals();
  const tav::CommandLine line = tav::ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (line.kind) {
    case tav::CommandLine::Kind::Dialogue: return tav::RunOnLinux("/dev");
    case tav::CommandLine::Kind::Listing: return tav::RunOnLinux("/dev", line.request);
    default: return tav::AnswerCommandLine(line);
  }
}
