// Writing a disk file, a system device or a standard stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "channels/error_code.h"
#include "channels/file_system_channel.h"

namespace tav {

// The writing that disk files, system devices and standard output share:
// bytes gather in a block, which is written out when it is full; a run that
// fills a whole block or more goes to the file directly. None of them has a
// width, so no item needs a room check, and a statement that ends with its
// items leaves the column at 0 without its bytes being counted: the column
// is counted only for bytes that a column jump may follow. As written here
// the bytes go out as they are, bytes 26 included.
template <typename FileType>
class BlockOutput : public FileSystemChannel<FileType>, public BlockDestination {
 public:
  int Column() const final { return column_; }
  void Print(std::span<const PrintItem> items, bool ends_statement) override;
  void PrintLine(std::string_view margin, std::string_view text) override;
  void Write(std::string_view bytes) override;
  void WriteLineEnd() final;
  void Close() final;

  std::size_t BlockSize() const final { return capacity_; }
  std::size_t RoomInBlock() const final { return capacity_ - used_; }
  void PutStatements(std::string_view bytes) final;
  // The bytes put so far that wait in the block.
  std::size_t Held() const { return used_; }

 protected:
  // short_write: what a write that takes fewer bytes raises.
  BlockOutput(std::unique_ptr<FileType> file, std::size_t block_size, std::string path,
              std::optional<FileId> identity, bool character_device, ErrorCode short_write);

  // The items of a statement, then its line end where it ends, each byte
  // run handed to put.
  template <typename Put>
  void PrintItems(std::span<const PrintItem> items, bool ends_statement, Put put);
  // Bytes as they are, handed to put, with the column counted.
  template <typename Put>
  void WriteCounted(std::string_view bytes, Put put);
  // Into the block, written out each time it fills up; a run that fills a
  // whole block or more, when none is waiting, goes to the file directly.
  void Buffer(std::string_view bytes);
  void WriteOutBuffer();

 private:
  // What a kind does before the bytes of a write-out go to its file, and
  // before it is closed once its last block is written out.
  virtual void BeforeWriteOut() {}
  virtual void BeforeClose() {}
  // Into the block; the common case, bytes with room to spare, inline.
  void PutInBlock(std::string_view bytes);

  ErrorCode short_write_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint8_t column_ = 0;
};

// A disk file keeps its old content, if it existed, until the first
// write-out or the close, whichever comes first; its position is moved to
// its end before it is closed. A short write is a full disk (61).
class DiskFileOutput final : public BlockOutput<RegularOutputFile> {
 public:
  DiskFileOutput(std::unique_ptr<RegularOutputFile> file, std::size_t block_size, std::string path,
                 std::optional<FileId> identity, bool existed);

  BlockDestination* AsBlockDestination() override { return this; }

 private:
  void BeforeWriteOut() override;
  void BeforeClose() override;

  bool truncate_pending_;
};

// A character device named as a file, such as NUL or a terminal: it never
// gets a byte 26, gets each statement when it ends, and is never emptied. A
// short write is 57.
class DeviceOutput final : public BlockOutput<OutputFile> {
 public:
  DeviceOutput(std::unique_ptr<OutputFile> file, std::size_t block_size, std::string path,
               std::optional<FileId> identity);

  void Print(std::span<const PrintItem> items, bool ends_statement) override;
  // The long way, through Print, which writes the line out at its end.
  void PrintLine(std::string_view margin, std::string_view text) override { Channel::PrintLine(margin, text); }
  void Write(std::string_view bytes) override;

 private:
  // The bytes without their bytes 26.
  void PutWithoutMarks(std::string_view bytes);
};

// A document, such as a PDF, on a device or a printer: its bytes gathered
// in blocks and written out as they are, bytes 26 included. A short write
// is 57.
class DocumentOutput final : public BlockOutput<OutputFile> {
 public:
  DocumentOutput(std::unique_ptr<OutputFile> file, std::size_t block_size, std::string path,
                 std::optional<FileId> identity);
};

// Standard output, written as a new disk file is, whatever it is, so that it
// gets the very bytes a listing file would.
class StreamOutput final : public BlockOutput<OutputFile> {
 public:
  StreamOutput(std::unique_ptr<OutputFile> file, std::size_t block_size, std::string path,
               std::optional<FileId> identity);
};

}  // namespace tav
