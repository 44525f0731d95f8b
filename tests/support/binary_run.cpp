// RunProgram: fork and exec with the answers already in the input pipe,
// then wait with a deadline.
#include "support/binary_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace tav::testing {
namespace {

// An unnamed file for one of the child's outputs.
int AnonymousFile() {
  char pattern[] = "/tmp/tav-run-XXXXXX";
  int fd = mkostemp(pattern, O_CLOEXEC);
  if (fd >= 0) unlink(pattern);
  return fd;
}

std::string WholeFile(int fd) {
  std::string content;
  char buffer[65536];
  ssize_t n = 0;
  lseek(fd, 0, SEEK_SET);
  while ((n = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
  return content;
}

[[noreturn]] void BecomeProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& folder, int input, int output, int errors) {
  if (chdir(folder.c_str()) != 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  signal(SIGPIPE, SIG_DFL);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& answers, std::chrono::milliseconds limit) {
  ProgramRun run;
  int input[2] = {-1, -1};
  if (pipe2(input, O_CLOEXEC) != 0) return run;
  // The answers go in before the child starts: the pipe holds far more than
  // any test types, and a child that ends early cannot make the write fail.
  for (std::size_t done = 0; done < answers.size();) {
    ssize_t n = write(input[1], answers.data() + done, answers.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(input[1]);
  int output = AnonymousFile();
  int errors = AnonymousFile();

  pid_t child = fork();
  if (child == 0) BecomeProgram(program, arguments, folder, input[0], output, errors);
  close(input[0]);
  if (child > 0) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (waited == 0) {
      run.timed_out = true;
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    } else if (waited == child && WIFEXITED(status)) {
      run.exit_status = WEXITSTATUS(status);
    }
  }
  run.output = WholeFile(output);
  run.errors = WholeFile(errors);
  close(output);
  close(errors);
  return run;
}

}  // namespace tav::testing
