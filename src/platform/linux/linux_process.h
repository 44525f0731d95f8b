// The process on Linux: the command tail is made of the arguments.
#pragma once

#include <string>

#include "platform/process.h"

namespace tav {

class LinuxProcess : public Process {
 public:
  // argv[1..argc-1], each behind one blank, cut at 126 characters.
  LinuxProcess(int argc, char** argv);

  std::string CommandTail() override { return command_tail_; }

 private:
  std::string command_tail_;
};

}  // namespace tav
