// A host file that is no regular file: a character device, a FIFO or a
// socket. Reads wait for data; writes wait for room, up to a limit; the
// break key ends either wait. Raw mode on a terminal is put back when the
// file closes.
#pragma once

#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/host_file.h"

namespace tav {

class DeviceFile : public HostFile {
 public:
  // fd was opened with O_NONBLOCK: the waits are this object's own.
  explicit DeviceFile(int fd) : descriptor_(fd) {}
  ~DeviceFile() override;

  // A device that takes fewer bytes than given reports the count.
  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Close() override;
  Condition SetRawMode() override;
  std::optional<FileId> Identity() const override { return descriptor_.Identity(); }

 protected:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override;
  int fd() const { return descriptor_.fd(); }

 private:
  Descriptor descriptor_;
};

// A FIFO read as a source waits for a writer, as a reader that opens it
// without O_NONBLOCK would: the end of its data is the moment the writers
// have come and gone.
class FifoFile : public DeviceFile {
 public:
  using DeviceFile::DeviceFile;

 protected:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override;
};

}  // namespace tav
