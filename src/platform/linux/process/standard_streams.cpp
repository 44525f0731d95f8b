// Standard streams the program was started without.
#include "platform/linux/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace tav {

// A descriptor of the root folder opened only as a place (O_PATH): reads
// and writes through it fail as through a closed one, with EBADF.
void HoldClosedStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/", O_PATH | O_CLOEXEC);
    if (held < 0 || held == fd) continue;
    dup3(held, fd, O_CLOEXEC);
    close(held);
  }
}

}  // namespace tav
