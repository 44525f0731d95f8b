// A regular file open on the host, read or written.
#pragma once

#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/host_input.h"

namespace tav {

class DiskReader final : public HostInput<RegularInputFile> {
 public:
  // modified: when the file was last modified, as it told when it opened.
  DiskReader(int fd, std::time_t modified) : descriptor_(fd), modified_(modified) {}

  Condition Size(std::uint64_t& size) override;
  // A break ends it, as it ends a read.
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override;
  Condition Close() override { return descriptor_.Close(); }
  std::optional<std::tm> ModificationTime() const override { return LocalTime(modified_); }

 private:
  Condition ReadFromHost(char* buffer, std::size_t size, std::size_t& got) override;

  Descriptor descriptor_;
  std::time_t modified_;
};

class DiskWriter final : public RegularOutputFile {
 public:
  explicit DiskWriter(int fd) : descriptor_(fd) {}

  // A full disk (or a file size limit) takes what fits and reports the
  // count, not a condition.
  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Truncate() override;
  Condition SeekToEnd() override;
  Condition Close() override { return descriptor_.Close(); }

 private:
  Descriptor descriptor_;
};

}  // namespace tav
