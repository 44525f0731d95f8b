// Writing a disk file or a system device.
//
// A disk file gathers bytes in a 512-byte buffer and writes it out when it is
// full; a run that fills a whole buffer or more goes to the file directly.
// A system device gets every item at once, without its bytes 26. A write that
// takes fewer bytes than given closes the channel before the failure is
// raised: disk full (61) for a file, with what was still buffered lost, and
// 57 for a device.
#include "channels/file_output.h"

#include <algorithm>
#include <cstring>

#include "channels/condition_codes.h"
#include "platform/control_codes.h"

namespace tav {
namespace {

// How many bytes have a code of 32 or more, eight at a time: a byte is below
// 32 exactly when its top three bits are clear.
std::size_t CountPrintable(std::string_view bytes) {
  constexpr std::uint64_t kTopBits = 0xE0E0E0E0E0E0E0E0ull;
  constexpr std::uint64_t kMark = 0x2020202020202020ull;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    word &= kTopBits;
    std::uint64_t ones = ((word | word >> 1 | word >> 2) & kMark) >> 5;  // 1 in each printable byte
    count += static_cast<std::size_t>((ones * kOnes) >> 56);
  }
  for (; i < bytes.size(); ++i) count += static_cast<unsigned char>(bytes[i]) >= 32 ? 1 : 0;
  return count;
}

}  // namespace

FileOutput::FileOutput(ChannelKind kind, Platform& platform, Handle handle, std::string path,
                       std::optional<FileId> identity, bool truncate_pending)
    : Channel(kind, OpenMode::Output),
      platform_(platform),
      handle_(handle),
      path_(std::move(path)),
      identity_(identity),
      truncate_pending_(truncate_pending && kind == ChannelKind::DiskFile),
      capacity_(kDiskBufferSize) {
  buffer_.reserve(capacity_);
}

void FileOutput::TrackColumn(std::string_view bytes) {
  const void* cr = memrchr(bytes.data(), kCarriageReturn, bytes.size());
  if (cr != nullptr) {
    column_ = 0;
    bytes.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) + 1);
  }
  column_ = static_cast<std::uint8_t>(column_ + CountPrintable(bytes));
}

void FileOutput::Write(std::string_view bytes) {
  TrackColumn(bytes);
  if (IsDevice()) {
    device_bytes_.assign(bytes);
    device_bytes_.erase(std::remove(device_bytes_.begin(), device_bytes_.end(), kEndOfFileMark),
                        device_bytes_.end());
    if (!device_bytes_.empty()) WriteToHandle(device_bytes_);
    return;
  }
  Buffer(bytes);
}

void FileOutput::WriteLineEnd() { Write("\r\n"); }

void FileOutput::Buffer(std::string_view bytes) {
  while (!bytes.empty()) {
    if (buffer_.empty() && bytes.size() >= capacity_) {
      TruncateIfPending();
      WriteToHandle(bytes);
      return;
    }
    std::size_t take = std::min(capacity_ - buffer_.size(), bytes.size());
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (buffer_.size() == capacity_) WriteOutBuffer();
  }
}

void FileOutput::TruncateIfPending() {
  if (!truncate_pending_) return;
  truncate_pending_ = false;
  WriteToHandle({});
}

void FileOutput::WriteOutBuffer() {
  std::string pending;
  pending.swap(buffer_);  // a refused write, the emptying included, drops these bytes
  buffer_.reserve(capacity_);
  TruncateIfPending();
  if (!pending.empty()) WriteToHandle(pending);
}

void FileOutput::WriteToHandle(std::string_view bytes) {
  std::size_t written = 0;
  Condition condition = platform_.Write(handle_, bytes.data(), bytes.size(), written);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::WriteData, IsDevice()), Operation::Print);
  }
  if (written < bytes.size()) FailShortWrite();
}

void FileOutput::FailShortWrite() {
  buffer_.clear();
  platform_.Close(handle_);
  MarkReleased();
  RaiseError(IsDevice() ? 57 : 61, Operation::Print);
}

void FileOutput::Close() {
  ErrorCode code = 0;
  try {
    WriteOutBuffer();
    if (!IsDevice()) {
      Condition condition = platform_.SeekToEnd(handle_);
      if (condition != Condition::Ok) code = CodeForCondition(condition, ChannelUse::CloseData, false);
    }
  } catch (const Failure& failure) {
    if (Released()) RaiseError(failure.code, Operation::Close);  // already closed
    code = failure.code;
  }
  Condition condition = platform_.Close(handle_);
  if (code == 0 && condition != Condition::Ok) {
    code = CodeForCondition(condition, ChannelUse::CloseData, IsDevice());
  }
  if (code != 0) RaiseError(code, Operation::Close);
}

}  // namespace tav
