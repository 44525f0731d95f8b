// Writing a disk file or a system device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channels/file_channel.h"

namespace tav {

class FileOutput : public FileChannel {
 public:
  // truncate_pending: the file existed, and keeps its old content until the
  // first write-out or the close, whichever comes first.
  FileOutput(ChannelKind kind, std::unique_ptr<File> file, std::size_t block_size, std::string path,
             std::optional<FileId> identity, bool truncate_pending);

  const std::string& Path() const override { return path_; }
  std::optional<FileId> Identity() const override { return identity_; }
  int Column() const override { return column_; }
  void Print(std::span<const PrintItem> items, bool ends_statement) override;
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override;
  void Close() override;

 private:
  bool IsDevice() const { return kind() == ChannelKind::SystemDevice; }
  bool CopyWhole(std::span<const PrintItem> items);
  void Buffer(std::string_view bytes);
  void WriteOutBuffer();
  void WriteToFile(std::string_view bytes);
  void TruncateIfPending();
  [[noreturn]] void FailShortWrite();

  std::string path_;
  std::optional<FileId> identity_;
  bool truncate_pending_;
  std::size_t capacity_;  // 0 on a device, which gets every item at once
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string device_bytes_;
  std::uint8_t column_ = 0;
};

}  // namespace tav
