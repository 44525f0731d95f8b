// Standard output as a file.
#include "platform/linux/files/standard_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/errno_conditions.h"

namespace tav {
namespace {

// An open file of its own for what fd stands for, writing without blocking;
// -1 where it cannot be opened again.
int OpenAgain(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Makes the open file on fd not block: the status flags it had, or -1 when
// nothing was changed.
int StopBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return -1;
  return flags;
}

}  // namespace

StandardOutputFile::StandardOutputFile(int fd, int flags_to_restore, LinuxConsole& console)
    : descriptor_(fd), flags_to_restore_(flags_to_restore), console_(console) {}

StandardOutputFile::~StandardOutputFile() { RestoreFlags(); }

Condition StandardOutputFile::Write(const char* data, std::size_t size, std::size_t& written) {
  console_.Screen().Flush();
  return WriteTakingWhatFits(descriptor_.fd(), data, size, written, kNoPatienceLimit);
}

Condition StandardOutputFile::Close() {
  RestoreFlags();
  return descriptor_.Close();
}

void StandardOutputFile::RestoreFlags() {
  if (flags_to_restore_ < 0 || descriptor_.fd() < 0) return;
  fcntl(descriptor_.fd(), F_SETFL, flags_to_restore_);
  flags_to_restore_ = -1;
}

// A regular file is written through a duplicate. Anything else gets an open
// file of its own that never blocks, or, where it cannot be opened again,
// a duplicate whose shared open file is made not to block until the close.
Condition OpenStandardOutputFile(int fd, LinuxConsole& console, std::unique_ptr<OutputFile>& file) {
  struct stat status {};
  if (!OpenFor(fd, true) || fstat(fd, &status) != 0) return Condition::InvalidHandle;
  const bool regular = S_ISREG(status.st_mode);
  int own = regular ? -1 : OpenAgain(fd);
  const bool opened_again = own >= 0;
  if (!opened_again) own = DuplicateDescriptor(fd);
  if (own < 0) return ConditionForErrno(errno, HostStep::Open);
  const int flags_to_restore = regular || opened_again ? -1 : StopBlocking(own);
  file = std::make_unique<StandardOutputFile>(own, flags_to_restore, console);
  return Condition::Ok;
}

}  // namespace tav
