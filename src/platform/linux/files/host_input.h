// Reading a file of the Linux platform: a disk file, a character device (or
// a FIFO or a socket), a serial line, the console's input.
#pragma once

#include <cstddef>

#include "platform/file_system.h"
#include "platform/linux/process/break_signal.h"

namespace tav {

// A break ends every read, so that a source whose data never ends (a
// device that always has more, a line that never ends) cannot hold the
// run. Interface is the kind of file read: one with a Read call.
template <typename Interface>
class HostInput : public Interface {
 public:
  Condition Read(char* buffer, std::size_t size, std::size_t& got) final {
    got = 0;
    return BreakPending() ? Condition::Interrupted : ReadFromHost(buffer, size, got);
  }

 protected:
  // The read itself, once no break is pending: got == 0 with Ok at the end
  // of the data.
  virtual Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) = 0;
};

}  // namespace tav
