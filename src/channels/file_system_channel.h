// A channel on a file-system name: a disk file or a system device, known by
// its normalised path and its host identity, so that one file is not opened
// twice.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "channels/file_channel.h"

namespace tav {

template <typename FileType>
class FileSystemChannel : public FileChannel<FileType> {
 public:
  FileSystemChannel(OpenMode mode, std::unique_ptr<FileType> file, bool character_device, std::string path,
                    std::optional<FileId> identity)
      : FileChannel<FileType>(mode, std::move(file), character_device), path_(std::move(path)), identity_(identity) {}

  const std::string& Path() const override { return path_; }
  std::optional<FileId> Identity() const override { return identity_; }

 private:
  std::string path_;
  std::optional<FileId> identity_;
};

}  // namespace tav
