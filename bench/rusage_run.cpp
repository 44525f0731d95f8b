// rusage_run REPORT PROGRAM [ARGS...]: runs PROGRAM with this process's
// standard streams, waits for it, and writes to REPORT one line:
//   <wall seconds> <user seconds> <system seconds> <max RSS KiB> <exit status>
// A small parent of its own, so that the child's max RSS is the program's and
// not the high-water mark of a large parent (such as python) that forked it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: rusage_run REPORT PROGRAM [ARGS...]\n");
    return 2;
  }
  timespec start{}, finish{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  clock_gettime(CLOCK_MONOTONIC, &finish);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  double wall = static_cast<double>(finish.tv_sec - start.tv_sec) +
                static_cast<double>(finish.tv_nsec - start.tv_nsec) / 1e9;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 2;
  std::fprintf(report, "%.6f %.6f %.6f %ld %d\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
               usage.ru_maxrss, code);
  std::fclose(report);
  return 0;
}
