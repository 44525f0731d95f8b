// What the program takes from its process: the words of its command line.
#pragma once

#include <string>
#include <vector>

namespace tav {

class Process {
 public:
  virtual ~Process() = default;

  // The words after the program's name, each as the shell gave it.
  virtual std::vector<std::string> Arguments() = 0;
};

}  // namespace tav
