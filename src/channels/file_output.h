// Writing a disk file or a system device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "channels/error_code.h"
#include "channels/file_system_channel.h"

namespace tav {

// The writing that disk files and system devices share: bytes gather in a
// block, which is written out when it is full; a run that fills a whole
// block or more goes to the file directly. Neither kind has a width, so no
// item needs a room check, and a statement that ends with its items leaves
// the column at 0 without its bytes being counted: the column is counted
// only for bytes that a column jump may follow.
class FileOutput : public FileSystemChannel, public BlockDestination {
 public:
  int Column() const final { return column_; }
  void Print(std::span<const PrintItem> items, bool ends_statement) final;
  void PrintLine(std::string_view margin, std::string_view text) final;
  void Write(std::string_view bytes) final;
  void WriteLineEnd() final;
  void Close() final;

  std::size_t BlockSize() const final { return capacity_; }
  std::size_t RoomInBlock() const final { return capacity_ - used_; }
  void PutStatements(std::string_view bytes) final;
  // The bytes put so far that wait in the block.
  std::size_t Held() const { return used_; }

 protected:
  struct Writing {
    // A device never gets a byte 26, gets each statement when it ends, and
    // is never emptied; a disk file keeps its old content, if it existed,
    // until the first write-out or the close, whichever comes first.
    bool device;
    bool existed;
  };
  FileOutput(std::unique_ptr<File> file, std::size_t block_size, std::string path, std::optional<FileId> identity,
             Writing writing);

 private:
  // The bytes as the file gets them: a device's without its bytes 26.
  void Put(std::string_view bytes);
  void PutOnDevice(std::string_view bytes);
  // Into the block, written out each time it fills up; a run that fills a
  // whole block or more, when none is waiting, goes to the file directly.
  void Buffer(std::string_view bytes);
  void EndStatement();
  void WriteOutBuffer();
  void TruncateIfPending();

  bool device_;
  bool truncate_pending_;
  ErrorCode short_write_;  // what a write that takes fewer bytes raises
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint8_t column_ = 0;
};

class DiskFileOutput final : public FileOutput {
 public:
  DiskFileOutput(std::unique_ptr<File> file, std::size_t block_size, std::string path, std::optional<FileId> identity,
                 bool existed)
      : FileOutput(std::move(file), block_size, std::move(path), identity, {false, existed}) {}

  BlockDestination* AsBlockDestination() override { return this; }
};

// A character device named as a file, such as NUL or a terminal.
class DeviceOutput final : public FileOutput {
 public:
  DeviceOutput(std::unique_ptr<File> file, std::size_t block_size, std::string path, std::optional<FileId> identity)
      : FileOutput(std::move(file), block_size, std::move(path), identity, {true, false}) {}
};

}  // namespace tav
