// Writing a disk file.
//
// A disk file gathers bytes in a buffer of the platform's block size and
// writes it out when it is full; a run that fills a whole buffer or more goes
// to the file directly. A write that takes fewer bytes than given (a full
// disk) closes the channel before 61 is raised, with what was still buffered
// lost.
#include "channels/disk_file_output.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "channels/column.h"

namespace tav {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Margins and line ends are a byte or two, not worth a call to copy.
char* CopyPiece(std::string_view piece, char* at) {
  if (piece.size() > 8) {
    std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
  }
  for (char byte : piece) *at++ = byte;
  return at;
}

}  // namespace

DiskFileOutput::DiskFileOutput(std::unique_ptr<File> file, std::size_t block_size, std::string path,
                               std::optional<FileId> identity, bool existed)
    : FileSystemChannel(OpenMode::Output, std::move(file), false, std::move(path), identity),
      truncate_pending_(existed),
      capacity_(block_size),
      buffer_(std::make_unique<char[]>(capacity_)) {}

// A disk file has no width, so no item needs a room check: a whole line goes
// into the buffer at once, and its line end leaves the column at 0.
void DiskFileOutput::Print(std::span<const PrintItem> items, bool ends_statement) {
  if (ends_statement && CopyWhole(items)) {
    column_ = 0;
    return;
  }
  for (const PrintItem& item : items) {
    Buffer(item.head());
    Buffer(item.tail());
  }
  if (ends_statement) {
    Buffer(kLineEnd);
    column_ = 0;
    return;
  }
  for (const PrintItem& item : items) column_ = ColumnAfter(ColumnAfter(column_, item.head()), item.tail());
}

// A statement and its line end that fit in the buffer with room to spare
// are copied in one go; false, with nothing copied, for any other.
bool DiskFileOutput::CopyWhole(std::span<const PrintItem> items) {
  std::size_t size = kLineEnd.size();
  for (const PrintItem& item : items) size += item.size();
  if (size >= capacity_ - used_) return false;
  char* at = buffer_.get() + used_;
  for (const PrintItem& item : items) {
    at = CopyPiece(item.head(), at);
    at = CopyPiece(item.tail(), at);
  }
  CopyPiece(kLineEnd, at);
  used_ += size;
  return true;
}

void DiskFileOutput::Write(std::string_view bytes) {
  column_ = ColumnAfter(column_, bytes);
  Buffer(bytes);
}

void DiskFileOutput::WriteLineEnd() { Write(kLineEnd); }

void DiskFileOutput::Buffer(std::string_view bytes) {
  if (bytes.size() < capacity_ - used_) {  // the common case: room to spare
    std::copy(bytes.begin(), bytes.end(), buffer_.get() + used_);
    used_ += bytes.size();
    return;
  }
  while (!bytes.empty()) {
    if (used_ == 0 && bytes.size() >= capacity_) {
      TruncateIfPending();
      SendOrRelease(bytes, ErrorCode::DiskFull);
      return;
    }
    std::size_t take = std::min(capacity_ - used_, bytes.size());
    std::copy_n(bytes.begin(), take, buffer_.get() + used_);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == capacity_) WriteOutBuffer();
  }
}

void DiskFileOutput::TruncateIfPending() {
  if (!truncate_pending_) return;
  truncate_pending_ = false;
  Check(file().Truncate(), ChannelUse::WriteData, Operation::Print);
}

void DiskFileOutput::WriteOutBuffer() {
  const std::size_t pending = used_;
  used_ = 0;  // a refused write, the emptying included, drops these bytes
  TruncateIfPending();
  if (pending > 0) SendOrRelease(std::string_view(buffer_.get(), pending), ErrorCode::DiskFull);
}

// The last write-out and the seek to the end come first; the file is
// closed whatever they meet, and the first failure is raised after.
void DiskFileOutput::Close() {
  std::optional<Failure> failed;
  try {
    WriteOutBuffer();
    Check(file().SeekToEnd(), ChannelUse::CloseData, Operation::Close);
  } catch (const Failure& failure) {
    if (Released()) RaiseError(failure.code, Operation::Close);  // the short write closed it
    failed = failure;
  }
  try {
    FileChannel::Close();
  } catch (const Failure& failure) {
    if (!failed) failed = failure;
  }
  if (failed) RaiseError(failed->code, Operation::Close);
}

}  // namespace tav
