// Writing a disk file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "channels/file_system_channel.h"

namespace tav {

class DiskFileOutput final : public FileSystemChannel {
 public:
  // Bytes gather in a buffer of block_size. existed: the file keeps its old
  // content until the first write-out or the close, whichever comes first.
  DiskFileOutput(std::unique_ptr<File> file, std::size_t block_size, std::string path,
                 std::optional<FileId> identity, bool existed);

  int Column() const override { return column_; }
  void Print(std::span<const PrintItem> items, bool ends_statement) override;
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override;
  void Close() override;

 private:
  bool CopyWhole(std::span<const PrintItem> items);
  void Buffer(std::string_view bytes);
  void WriteOutBuffer();
  void TruncateIfPending();

  bool truncate_pending_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint8_t column_ = 0;
};

}  // namespace tav
