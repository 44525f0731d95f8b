// A regular file open on the host.
#pragma once

#include "platform/linux/descriptor.h"
#include "platform/linux/host_file.h"

namespace tav {

// Gives a regular file the HostFile operations over a descriptor it owns through descriptor_.
// Closing early is allowed, since the member's destructor then finds nothing left to close; after
// that, Identity returns nothing.
class DiskFile : public HostFile {
 public:
  explicit DiskFile(int fd) : descriptor_(fd) {}

  Condition Read(char* buffer, std::size_t size, std::size_t& got) override;
  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Truncate() override;
  Condition SeekToEnd() override;
  Condition Close() override { return descriptor_.Close(); }
  bool IsCharacterDevice() const override { return false; }
  std::optional<FileId> Identity() const override { return descriptor_.Identity(); }

 private:
  Descriptor descriptor_;
};

}  // namespace tav
