// device_folder_run FOLDER [WORDS...]: the program as it runs, with its
// printer and serial ports in FOLDER instead of /dev, so that the benchmark
// can stand a pseudo-terminal in for a printer (FOLDER/lp0) and time the
// listing that reaches it. The words after FOLDER are the program's words.
#include <string>
#include <vector>

#include "command_line.h"
#include "run_on_linux.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const tav::CommandLine line = tav::ParseCommandLine(std::vector<std::string>(argv + 2, argv + argc));
  switch (line.kind) {
    case tav::CommandLine::Kind::Dialogue: return tav::RunOnLinux(argv[1]);
    case tav::CommandLine::Kind::Listing: return tav::RunOnLinux(argv[1], line.request);
    default: return tav::AnswerCommandLine(line);
  }
}
