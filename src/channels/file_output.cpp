// Writing a disk file or a system device.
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

FileOutput::FileOutput(std::unique_ptr<File> file, std::size_t block_size, std::string path,
                       std::optional<FileId> identity, Writing writing)
    : FileSystemChannel(OpenMode::Output, std::move(file), writing.device, std::move(path), identity),
      device_(writing.device),
      truncate_pending_(writing.existed),
      short_write_(writing.device ? ErrorCode::DeviceIoError : ErrorCode::DiskFull),
      capacity_(block_size),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

void FileOutput::Print(std::span<const PrintItem> items, bool ends_statement) {
  for (const PrintItem& item : items) {
    Put(item.head());
    Put(item.tail());
  }
  if (ends_statement) {
    Put(kLineEnd);
    column_ = 0;
    EndStatement();
    return;
  }
  for (const PrintItem& item : items) column_ = ColumnAfter(ColumnAfter(column_, item.head()), item.tail());
}

// A disk file's line that fits in the block with room to spare is copied
// in one go: the common case of every listing line, made a leaf function.
// A device's line goes the long way, which drops its bytes 26 and writes it
// out at its end.
void FileOutput::PrintLine(std::string_view margin, std::string_view text) {
  const std::size_t size = margin.size() + text.size() + kLineEnd.size();
  if (device_ || size >= capacity_ - used_) return Channel::PrintLine(margin, text);
  char* at = CopyBytes(CopyBytes(buffer_.get() + used_, margin), text);
  at[0] = kLineEnd[0];
  at[1] = kLineEnd[1];
  used_ += size;
  column_ = 0;
}

void FileOutput::Write(std::string_view bytes) {
  column_ = ColumnAfter(column_, bytes);
  Put(bytes);
}

void FileOutput::WriteLineEnd() { Write(kLineEnd); }

// The bytes of every statement go through here, so the common case, a disk
// file's bytes with room to spare in the block, is made inline.
inline void FileOutput::Put(std::string_view bytes) {
  if (device_) {
    PutOnDevice(bytes);
  } else if (bytes.size() < capacity_ - used_) {
    CopyBytes(buffer_.get() + used_, bytes);
    used_ += bytes.size();
  } else {
    Buffer(bytes);
  }
}

// Statements end at column 0.
void FileOutput::PutStatements(std::string_view bytes) {
  Put(bytes);
  column_ = 0;
}

void FileOutput::PutOnDevice(std::string_view bytes) {
  for (std::size_t mark; (mark = FindFirst(bytes, 0, kEndOfFileMarks)) < bytes.size(); bytes.remove_prefix(mark + 1)) {
    Buffer(bytes.substr(0, mark));
  }
  Buffer(bytes);
}

void FileOutput::Buffer(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == 0 && bytes.size() >= capacity_) {
      TruncateIfPending();
      SendOrRelease(bytes, short_write_);
      return;
    }
    std::size_t take = std::min(capacity_ - used_, bytes.size());
    std::copy_n(bytes.begin(), take, buffer_.get() + used_);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == capacity_) WriteOutBuffer();
  }
}

void FileOutput::EndStatement() {
  if (device_) WriteOutBuffer();
}

void FileOutput::TruncateIfPending() {
  if (!truncate_pending_) return;
  truncate_pending_ = false;
  Check(file().Truncate(), ChannelUse::WriteData, Operation::Print);
}

void FileOutput::WriteOutBuffer() {
  const std::size_t pending = used_;
  used_ = 0;  // a refused write, the emptying included, drops these bytes
  TruncateIfPending();
  if (pending > 0) SendOrRelease(std::string_view(buffer_.get(), pending), short_write_);
}

// What is still buffered is written out, and a disk file's position moved
// to its end, before the close; the file is closed whatever they meet, and
// the first failure is raised after.
void FileOutput::Close() {
  std::optional<Failure> failed;
  try {
    WriteOutBuffer();
    if (!device_) Check(file().SeekToEnd(), ChannelUse::CloseData, Operation::Close);
  } catch (const Failure& failure) {
    if (Released()) RaiseAgain(failure, Operation::Close);  // the short write closed it
    failed = failure;
  }
  try {
    FileChannel::Close();
  } catch (const Failure& failure) {
    if (!failed) failed = failure;
  }
  if (failed) RaiseAgain(*failed, Operation::Close);
}

}  // namespace tav
