// What the program takes from its process: the command tail.
#pragma once

#include <string>

namespace tav {

class Process {
 public:
  virtual ~Process() = default;

  // The text after the program's name, as MS-DOS passes it: each argument
  // behind one blank, at most 126 characters, without the closing CR.
  virtual std::string CommandTail() = 0;
};

}  // namespace tav
