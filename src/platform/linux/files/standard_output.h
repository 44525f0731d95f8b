// Standard output as a file: where the listing goes when its destination
// is "-".
//
// The file writes through a descriptor of its own. A regular file is written
// through a duplicate, so that the position the shell set (an append
// included) holds. Anything else (a pipe, a terminal, a device) is opened
// again through /proc/self/fd, which gives it an open file of its own that
// can wait without blocking and leaves the one the shell and its other
// programs share as it was; where that cannot be done (a socket), the shared
// one waits without blocking for the run and gets its flags back at the
// close. A write waits for room as long as the reader lives (a pager is read
// at leisure); a break ends the wait as it does for every destination.
//
// Before each write the console's screen writes out what it has gathered,
// so that where both reach one file or terminal the console's text and the
// listing stand in the order they were written.
#pragma once

#include <memory>

#include "platform/linux/files/descriptor.h"
#include "platform/linux/console/linux_console.h"

namespace tav {

class StandardOutputFile final : public OutputFile {
 public:
  // fd is owned; flags_to_restore are its status flags to put back when it
  // closes, or -1.
  StandardOutputFile(int fd, int flags_to_restore, LinuxConsole& console);
  ~StandardOutputFile() override;

  // A disk or device that fills takes what fits: Ok with the smaller count.
  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Close() override;

 private:
  void RestoreFlags();

  Descriptor descriptor_;
  int flags_to_restore_;
  LinuxConsole& console_;
};

// Opens the standard output on fd, which stays open, as a file; a
// descriptor that is not open for writing is a handle that is not open.
Condition OpenStandardOutputFile(int fd, LinuxConsole& console, std::unique_ptr<OutputFile>& file);

}  // namespace tav
