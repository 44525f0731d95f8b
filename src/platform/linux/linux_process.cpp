// The process on Linux.
#include "platform/linux/linux_process.h"

namespace tav {
namespace {

// Each argument gets a leading space, so "a" and "b" give " a b"; no arguments give an empty tail,
// and bytes beyond 126 are dropped.
constexpr std::size_t kMaxCommandTail = 126;

std::string JoinCommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail;
}

}  // namespace

LinuxProcess::LinuxProcess(int argc, char** argv) : command_tail_(JoinCommandTail(argc, argv)) {}

}  // namespace tav
