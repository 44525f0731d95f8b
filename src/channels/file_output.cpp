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
#include <cstdint>
#include <cstring>

#include "channels/condition_codes.h"
#include "platform/control_codes.h"

namespace tav {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool HasZeroByte(std::uint64_t word) { return ((word - kOnes) & ~word & kHighBits) != 0; }

// How many of the eight bytes have a code of 32 or more: a byte is below 32
// exactly when its top three bits are clear.
unsigned CountPrintable(std::uint64_t word) {
  word &= 0xE0E0E0E0E0E0E0E0ull;
  std::uint64_t ones = ((word | word >> 1 | word >> 2) & 0x2020202020202020ull) >> 5;
  return static_cast<unsigned>((ones * kOnes) >> 56);
}

}  // namespace

// The column counts printable bytes since the last CR; eight bytes without a
// CR are counted at once.
void FileOutput::TrackColumn(std::string_view bytes) {
  std::size_t i = 0;
  unsigned column = column_;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (HasZeroByte(word ^ (kCarriageReturn * kOnes))) break;
    column += CountPrintable(word);
  }
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == kCarriageReturn) {
      column = 0;
    } else if (byte >= 32) {
      ++column;
    }
  }
  column_ = static_cast<std::uint8_t>(column);
}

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
  RaiseError(IsDevice() ? ErrorCode::DeviceIoError : ErrorCode::DiskFull, Operation::Print);
}

void FileOutput::Close() {
  ErrorCode code = ErrorCode::None;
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
  if (code == ErrorCode::None && condition != Condition::Ok) {
    code = CodeForCondition(condition, ChannelUse::CloseData, IsDevice());
  }
  if (code != ErrorCode::None) RaiseError(code, Operation::Close);
}

}  // namespace tav
