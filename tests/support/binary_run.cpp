// StartedProgram: fork and exec with the answers already in the input pipe,
// then wait with a deadline.
#include "support/binary_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace tav::test {
namespace {

// An unnamed file for one of the child's outputs.
int AnonymousFile() {
  // mkostemp writes the chosen name over the Xs, so the pattern must be a writable array.
  char pattern[] = "/tmp/tav-run-XXXXXX";
  int fd = mkostemp(pattern, O_CLOEXEC);
  // The file lives on without its name until its last descriptor closes, so nothing is left in
  // /tmp even when a test crashes.
  if (fd >= 0) unlink(pattern);
  return fd;
}

// pread leaves the file offset alone. The child shares that offset through its inherited
// descriptors, so a plain read here would move the place where its next output lands.
std::string WholeFile(int fd) {
  std::string content;
  char buffer[65536];
  ssize_t n = 0;
  for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n) {
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

// A write may take only part of the bytes, so the loop goes on from what is done.
bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child starts with the signal actions a shell gives a command.
[[noreturn]] void BecomeProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& folder, int input, int output, int errors) {
  // The copies made by dup2 don't carry close-on-exec, so 0, 1 and 2 outlast the exec while the
  // originals close.
  if (chdir(folder.c_str()) != 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // An ignored signal stays ignored across exec, so without this the program would inherit the
  // SIGPIPE setting made in the constructors.
  for (int signal_number : {SIGPIPE, SIGXFSZ, SIGINT}) signal(signal_number, SIG_DFL);
  execvp(argv[0], argv.data());
  // Reached only when execvp fails; _exit keeps the forked copy from running the test program's
  // exit handlers or flushing its buffers a second time.
  _exit(127);
}

}  // namespace

// The answers go in before the child starts: the pipe holds far more than
// any test types, and a child that ends early cannot make the write fail.
StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder, const std::string& answers) {
  signal(SIGPIPE, SIG_IGN);  // a write to a program that has ended fails instead
  int input[2] = {-1, -1};
  // On failure child_ stays -1, and Finish then gives an untouched ProgramRun.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  WriteAll(input[1], answers);
  input_ = input[1];
  Launch(program, arguments, folder, input[0]);
  // With the parent's read end closed, a later Type fails once no process reads the pipe.
  close(input[0]);
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder, int input_fd) {
  signal(SIGPIPE, SIG_IGN);
  Launch(program, arguments, folder, input_fd);
}

void StartedProgram::Launch(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder, int input_fd) {
  output_ = AnonymousFile();
  errors_ = AnonymousFile();
  child_ = fork();
  if (child_ == 0) BecomeProgram(program, arguments, folder, input_fd, output_, errors_);
}

StartedProgram::~StartedProgram() {
  // A child already waited for is not signalled, as its pid may by then belong to another process.
  if (child_ > 0 && !ended_) {
    kill(child_, SIGKILL);
    waitpid(child_, &status_, 0);
  }
  CloseInput();
  if (output_ >= 0) close(output_);
  if (errors_ >= 0) close(errors_);
}

bool StartedProgram::Type(const std::string& bytes) { return input_ >= 0 && WriteAll(input_, bytes); }

void StartedProgram::CloseInput() {
  if (input_ >= 0) close(input_);
  // The reset makes a second call harmless, such as the destructor's after RunProgram's.
  input_ = -1;
}

int StartedProgram::InputUnread() const {
  int unread = 0;
  return input_ >= 0 && ioctl(input_, FIONREAD, &unread) == 0 ? unread : 0;
}

std::string StartedProgram::OutputSoFar() const { return WholeFile(output_); }

bool StartedProgram::MainWaitsInPoll() const { return WaitsInPoll(true); }

bool StartedProgram::WorkerWaitsInPoll() const { return WaitsInPoll(false); }

// A thread's system call is the first number in its syscall file, which
// reads "running" when it is in none.
bool StartedProgram::WaitsInPoll(bool main) const {
  const std::string tasks = "/proc/" + std::to_string(child_) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    // The first thread's id equals the process id, so this skips the other threads when main is
    // true and the first one when it is false.
    if ((task.path().filename() == std::to_string(child_)) != main) continue;
    std::ifstream syscall(task.path() / "syscall");
    long number = -1;
    if (!(syscall >> number)) continue;
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    // Some architectures have no poll call, and poll in the C library goes through ppoll there.
    if (number == SYS_ppoll) return true;
  }
  return false;
}

// Checks before looking at the clock, so even a zero limit gets one check. With a limit of 12 ms
// the checks fall at about 0, 5, 10 and 15 ms, and the last gives up. Once ended_ is set, later
// calls return true without waiting again, and status_ keeps the result for Finish.
bool StartedProgram::EndsWithin(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended_ && child_ > 0) {
    pid_t waited = waitpid(child_, &status_, WNOHANG);
    if (waited == child_ || waited < 0) {
      ended_ = true;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return ended_;
}

ProgramRun StartedProgram::Finish(std::chrono::milliseconds limit) {
  ProgramRun run;
  if (child_ <= 0) return run;
  if (!EndsWithin(limit)) {
    // exit_status and killed_by keep their defaults here, so timed_out alone tells of this
    // SIGKILL.
    run.timed_out = true;
    kill(child_, SIGKILL);
    waitpid(child_, &status_, 0);
    ended_ = true;
  } else if (WIFEXITED(status_)) {
    run.exit_status = WEXITSTATUS(status_);
  } else if (WIFSIGNALED(status_)) {
    run.killed_by = WTERMSIG(status_);
  }
  run.output = WholeFile(output_);
  run.errors = WholeFile(errors_);
  return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& answers, std::chrono::milliseconds limit) {
  StartedProgram started(program, arguments, folder, answers);
  // A program that reads to the end of its input would otherwise wait until the limit.
  started.CloseInput();
  return started.Finish(limit);
}

}  // namespace tav::test
