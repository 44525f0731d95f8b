// Answers -h, --help and --version, or runs the listing job on the Linux
// platform and returns its exit status.
#include "command_line.h"
#include "run_on_linux.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = tav::AnswerInformationRequest(argc, argv)) return *status;
  return tav::RunOnLinux("/dev", argc, argv);
}
