// Writing a disk file, a system device or a standard stream.
//
// A write that takes fewer bytes than given (a full disk, a device that
// takes no more) closes the channel before 61 (disk) or 57 (device) is
// raised, with what was still buffered lost.
#include "channels/file_output.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "channels/column.h"
#include "text/byte_copy.h"
#include "text/byte_scan.h"
#include "text/control_codes.h"

namespace tav {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr auto kEndOfFileMarks = [](ByteChunk bytes) { return bytes == kEndOfFileMark; };

}  // namespace

template <typename FileType>
BlockOutput<FileType>::BlockOutput(std::unique_ptr<FileType> file, std::size_t block_size, std::string path,
                                   std::optional<FileId> identity, bool character_device, ErrorCode short_write)
    : FileSystemChannel<FileType>(OpenMode::Output, std::move(file), character_device, std::move(path), identity),
      short_write_(short_write),
      capacity_(block_size),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

template <typename FileType>
template <typename Put>
void BlockOutput<FileType>::PrintItems(std::span<const PrintItem> items, bool ends_statement, Put put) {
  for (const PrintItem& item : items) {
    put(item.head());
    put(item.tail());
  }
  if (ends_statement) {
    put(kLineEnd);
    column_ = 0;
    return;
  }
  for (const PrintItem& item : items) column_ = ColumnAfter(ColumnAfter(column_, item.head()), item.tail());
}

template <typename FileType>
template <typename Put>
void BlockOutput<FileType>::WriteCounted(std::string_view bytes, Put put) {
  column_ = ColumnAfter(column_, bytes);
  put(bytes);
}

template <typename FileType>
void BlockOutput<FileType>::Print(std::span<const PrintItem> items, bool ends_statement) {
  PrintItems(items, ends_statement, [this](std::string_view bytes) { PutInBlock(bytes); });
}

// A line that fits in the block with room to spare is copied in one go:
// the common case of every listing line, made a leaf function.
template <typename FileType>
void BlockOutput<FileType>::PrintLine(std::string_view margin, std::string_view text) {
  const std::size_t size = margin.size() + text.size() + kLineEnd.size();
  if (size >= capacity_ - used_) return Channel::PrintLine(margin, text);
  char* at = CopyBytes(CopyBytes(buffer_.get() + used_, margin), text);
  at[0] = kLineEnd[0];
  at[1] = kLineEnd[1];
  used_ += size;
  column_ = 0;
}

template <typename FileType>
void BlockOutput<FileType>::Write(std::string_view bytes) {
  WriteCounted(bytes, [this](std::string_view run) { PutInBlock(run); });
}

template <typename FileType>
void BlockOutput<FileType>::WriteLineEnd() {
  Write(kLineEnd);
}

// The bytes of every statement go through here, so the common case, bytes
// with room to spare in the block, is made inline.
template <typename FileType>
inline void BlockOutput<FileType>::PutInBlock(std::string_view bytes) {
  if (bytes.size() < capacity_ - used_) {
    CopyBytes(buffer_.get() + used_, bytes);
    used_ += bytes.size();
  } else {
    Buffer(bytes);
  }
}

// Statements end at column 0.
template <typename FileType>
void BlockOutput<FileType>::PutStatements(std::string_view bytes) {
  PutInBlock(bytes);
  column_ = 0;
}

template <typename FileType>
void BlockOutput<FileType>::Buffer(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == 0 && bytes.size() >= capacity_) {
      BeforeWriteOut();
      this->SendOrRelease(bytes, short_write_);
      return;
    }
    std::size_t take = std::min(capacity_ - used_, bytes.size());
    std::copy_n(bytes.begin(), take, buffer_.get() + used_);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == capacity_) WriteOutBuffer();
  }
}

template <typename FileType>
void BlockOutput<FileType>::WriteOutBuffer() {
  const std::size_t pending = used_;
  used_ = 0;  // a refused write, the emptying included, drops these bytes
  BeforeWriteOut();
  if (pending > 0) this->SendOrRelease(std::string_view(buffer_.get(), pending), short_write_);
}

// What is still buffered is written out before the close; the file is
// closed whatever that meets, and the first failure is raised after.
template <typename FileType>
void BlockOutput<FileType>::Close() {
  std::optional<Failure> failed;
  try {
    WriteOutBuffer();
    BeforeClose();
  } catch (const Failure& failure) {
    if (this->Released()) RaiseAgain(failure, Operation::Close);  // the short write closed it
    failed = failure;
  }
  try {
    FileChannel<FileType>::Close();
  } catch (const Failure& failure) {
    if (!failed) failed = failure;
  }
  if (failed) RaiseAgain(*failed, Operation::Close);
}

template class BlockOutput<RegularOutputFile>;
template class BlockOutput<OutputFile>;

DiskFileOutput::DiskFileOutput(std::unique_ptr<RegularOutputFile> file, std::size_t block_size, std::string path,
                               std::optional<FileId> identity, bool existed)
    : BlockOutput(std::move(file), block_size, std::move(path), identity, false, ErrorCode::DiskFull),
      truncate_pending_(existed) {}

void DiskFileOutput::BeforeWriteOut() {
  if (!truncate_pending_) return;
  truncate_pending_ = false;
  Check(file().Truncate(), ChannelUse::WriteData, Operation::Print);
}

void DiskFileOutput::BeforeClose() { Check(file().SeekToEnd(), ChannelUse::CloseData, Operation::Close); }

DeviceOutput::DeviceOutput(std::unique_ptr<OutputFile> file, std::size_t block_size, std::string path,
                           std::optional<FileId> identity)
    : BlockOutput(std::move(file), block_size, std::move(path), identity, true, ErrorCode::DeviceIoError) {}

void DeviceOutput::Print(std::span<const PrintItem> items, bool ends_statement) {
  PrintItems(items, ends_statement, [this](std::string_view bytes) { PutWithoutMarks(bytes); });
  if (ends_statement) WriteOutBuffer();
}

void DeviceOutput::Write(std::string_view bytes) {
  WriteCounted(bytes, [this](std::string_view run) { PutWithoutMarks(run); });
}

void DeviceOutput::PutWithoutMarks(std::string_view bytes) {
  for (std::size_t mark; (mark = FindFirst(bytes, 0, kEndOfFileMarks)) < bytes.size(); bytes.remove_prefix(mark + 1)) {
    Buffer(bytes.substr(0, mark));
  }
  Buffer(bytes);
}

DocumentOutput::DocumentOutput(std::unique_ptr<OutputFile> file, std::size_t block_size, std::string path,
                               std::optional<FileId> identity)
    : BlockOutput(std::move(file), block_size, std::move(path), identity, true, ErrorCode::DeviceIoError) {}

StreamOutput::StreamOutput(std::unique_ptr<OutputFile> file, std::size_t block_size, std::string path,
                           std::optional<FileId> identity)
    : BlockOutput(std::move(file), block_size, std::move(path), identity, false, ErrorCode::DiskFull) {}

}  // namespace tav
