// A host file that is no regular file: a character device, a FIFO or a
// socket. Reads wait for data; writes wait for room, up to a limit; the
// break key ends either wait. Raw mode on a terminal is put back when the
// file closes.
#pragma once

#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/host_input.h"

namespace tav {

// The descriptor of a device, opened with O_NONBLOCK: the waits are this
// object's own. The files of devices hold one.
class DeviceHandle {
 public:
  explicit DeviceHandle(int fd) : descriptor_(fd) {}
  ~DeviceHandle();
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  int fd() const { return descriptor_.fd(); }
  // Waits for data; got == 0 with Ok at the end of the data.
  Condition Read(char* buffer, std::size_t size, std::size_t& got);
  // A device that takes fewer bytes than given reports the count.
  Condition Write(const char* data, std::size_t size, std::size_t& written);
  Condition MakeRaw();
  Condition Close();

 private:
  Descriptor descriptor_;
};

class DeviceReader : public HostInput<DeviceInputFile> {
 public:
  explicit DeviceReader(int fd) : handle_(fd) {}

  Condition SetRawMode() override { return handle_.MakeRaw(); }
  Condition Close() override { return handle_.Close(); }

 protected:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override {
    return handle_.Read(buffer, size, got);
  }
  int fd() const { return handle_.fd(); }

 private:
  DeviceHandle handle_;
};

// A FIFO read as a source waits for a writer, as a reader that opens it
// without O_NONBLOCK would: the end of its data is the moment the writers
// have come and gone.
class FifoReader final : public DeviceReader {
 public:
  using DeviceReader::DeviceReader;

 private:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override;
};

class DeviceWriter final : public DeviceOutputFile {
 public:
  explicit DeviceWriter(int fd) : handle_(fd) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    return handle_.Write(data, size, written);
  }
  Condition SetRawMode() override { return handle_.MakeRaw(); }
  Condition Close() override { return handle_.Close(); }

 private:
  DeviceHandle handle_;
};

}  // namespace tav
