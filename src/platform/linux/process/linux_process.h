// The process on Linux: the command line's words are argv's.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace tav {

class LinuxProcess : public Process {
 public:
  // The arguments are argv[1..argc-1].
  LinuxProcess(int argc, char** argv) : arguments_(argv + (argc > 0 ? 1 : 0), argv + argc) {}

  std::vector<std::string> Arguments() override { return arguments_; }

 private:
  std::vector<std::string> arguments_;
};

}  // namespace tav
