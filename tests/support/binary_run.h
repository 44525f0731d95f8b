// Runs a program as a child process, as a shell would with redirections:
// in a given working directory, its answers on standard input from a pipe,
// standard output and standard error into files, and killed when it runs
// past its time limit, so that a hang fails a test instead of blocking it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tav::testing {

struct ProgramRun {
  int exit_status = -1;  // -1 when it did not exit by itself
  bool timed_out = false;
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error
};

// The program is found on PATH unless it holds a '/'. arguments are
// argv[1..]; the input pipe holds answers and is then closed, so the
// program sees the end of its input after them.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& answers,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace tav::testing
