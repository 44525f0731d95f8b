// An open file of the Linux platform.
//
// What stands behind it answers the file operations itself: a disk file, a
// character device (or a FIFO or a socket), a printer device, a serial line,
// the console's input or output, a print job.
#pragma once

#include <cstddef>

#include "platform/file_system.h"

namespace tav {

class HostFile : public File {
 public:
  // A break ends every read, so that a source whose data never ends (a
  // device that always has more, a line that never ends) cannot hold the
  // run.
  Condition Read(char* buffer, std::size_t size, std::size_t& got) final;
  // To DOS everything but a regular file is a character device.
  Condition IsCharacterDevice(bool& is_device) override {
    is_device = true;
    return Condition::Ok;
  }

 protected:
  // The read itself, once no break is pending: got == 0 with Ok at the end
  // of the data. A file that only takes bytes refuses.
  virtual Condition ReadFromHost(char*, std::size_t, std::size_t& got) {
    got = 0;
    return Condition::AccessDenied;
  }
};

}  // namespace tav
