// A regular file open on the host.
#pragma once

#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/host_file.h"

namespace tav {

class DiskFile : public HostFile {
 public:
  explicit DiskFile(int fd) : descriptor_(fd) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Size(std::uint64_t& size) override;
  // A break ends it, as it ends a read.
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override;
  Condition Truncate() override;
  Condition SeekToEnd() override;
  Condition Close() override { return descriptor_.Close(); }
  Condition IsCharacterDevice(bool& is_device) override {
    is_device = false;
    return Condition::Ok;
  }
  std::optional<FileId> Identity() const override { return descriptor_.Identity(); }

 protected:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override;

 private:
  Descriptor descriptor_;
};

}  // namespace tav
