// Runs a program as a child process, as a shell would with redirections:
// in a given working directory, its answers on standard input from a pipe,
// standard output and standard error into files, and killed when it runs
// past its time limit, so that a hang fails a test instead of blocking it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tav::test {

struct ProgramRun {
  int exit_status = -1;    // -1 when it did not exit by itself
  int killed_by = 0;       // the signal that ended it, 0 when none did
  bool timed_out = false;  // killed at the time limit
  std::string output;      // standard output, byte for byte
  std::string errors;      // standard error
};

// A program left running: more input can be given while it runs, and it
// can be sent signals. It is killed when this goes, if it is still running.
class StartedProgram {
 public:
  // The program is found on PATH unless it holds a '/'. arguments are
  // argv[1..]; the input pipe holds answers already when it starts.
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, const std::string& answers);
  // The same with standard input on input_fd, which stays the caller's
  // (Type and InputUnread then do nothing).
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, int input_fd);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return child_; }
  // More input; false when the program no longer reads it.
  bool Type(const std::string& bytes);
  // The program sees the end of its input after what it was given.
  void CloseInput();
  // How many bytes of its input the program has not read yet.
  int InputUnread() const;
  // Standard output so far.
  std::string OutputSoFar() const;
  // Whether the program's first thread waits in poll, as it does for a
  // source or a destination that keeps it waiting.
  bool MainWaitsInPoll() const;
  // Whether a thread of the program other than its first waits in poll, as
  // the spooler's worker does while a call waits on the scheduler.
  bool WorkerWaitsInPoll() const;
  // Whether it has ended by itself within the limit.
  bool EndsWithin(std::chrono::milliseconds limit);
  // Waits for the end, kills it at the limit, and gives what it did.
  ProgramRun Finish(std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  // Starts the child with standard input on input_fd, its outputs into
  // files of their own.
  void Launch(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
              int input_fd);
  bool WaitsInPoll(bool main) const;

  pid_t child_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Starts the program with all its input and waits for it (see Finish).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& answers,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace tav::test
