// A serial port's device, set up with its line settings when it opens.
#pragma once

#include "platform/linux/files/device_file.h"

namespace tav {

class SerialLine final : public HostInput<SerialFile> {
 public:
  explicit SerialLine(int fd) : handle_(fd) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    return handle_.Write(data, size, written);
  }
  std::size_t BytesWaiting() override;
  Condition Close() override { return handle_.Close(); }

 private:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override {
    return handle_.Read(buffer, size, got);
  }

  DeviceHandle handle_;
};

}  // namespace tav
