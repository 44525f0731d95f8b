// Reading a disk file or a system device line by line.
//
// A CR ends a line and takes a following LF with it; a lone LF stays in the
// line, and so does a CR right after it; NUL bytes are dropped. On a disk
// file the first byte 26 is the end of the data and is never returned.
#include "channels/file_input.h"

#include <cstring>
#include <new>

#include "channels/condition_codes.h"

namespace tav {
namespace {

constexpr std::size_t kDiskBufferSize = 512;
constexpr std::size_t kDeviceBufferSize = 1;
constexpr std::size_t kMaxTextLength = 32767;
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFileMark = 26;

}  // namespace

FileInput::FileInput(ChannelKind kind, Platform& platform, Handle handle, std::string path,
                     std::optional<FileId> identity)
    : Channel(kind, OpenMode::Input),
      platform_(platform),
      handle_(handle),
      path_(std::move(path)),
      identity_(identity),
      stops_at_byte_26_(kind == ChannelKind::DiskFile),
      buffer_(kind == ChannelKind::DiskFile ? kDiskBufferSize : kDeviceBufferSize) {}

bool FileInput::Refill() {
  std::size_t got = 0;
  Condition condition = platform_.Read(handle_, buffer_.data(), buffer_.size(), got);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::ReadData, !stops_at_byte_26_), Operation::ReadLine);
  }
  position_ = 0;
  count_ = got;
  return got > 0;
}

int FileInput::NextByte() {
  if (end_met_) return kNoByte;
  if (position_ == count_ && !Refill()) {
    end_met_ = true;
    return kNoByte;
  }
  char byte = buffer_[position_];
  if (byte == kEndOfFileMark && stops_at_byte_26_) {
    end_met_ = true;  // the 26 stays unread, and so does all after it
    return kNoByte;
  }
  ++position_;
  return static_cast<unsigned char>(byte);
}

bool FileInput::AtEnd() {
  if (NextByte() == kNoByte) return true;
  PutBack();
  return false;
}

std::string FileInput::ReadLine() {
  int byte = NextByte();
  if (byte == kNoByte) RaiseError(62, Operation::ReadLine);
  try {
    line_.clear();
    bool after_line_feed = false;
    for (; byte != kNoByte; byte = NextByte()) {
      if (byte == kCarriageReturn && !after_line_feed) {
        if (NextByte() == kLineFeed) break;
        if (!end_met_) PutBack();
        break;
      }
      if (byte == 0) continue;
      after_line_feed = byte == kLineFeed;
      if (line_.size() == kMaxTextLength) RaiseError(5, Operation::ReadLine);
      line_.push_back(static_cast<char>(byte));
    }
    return line_;
  } catch (const std::bad_alloc&) {
    RaiseError(14, Operation::ReadLine);
  }
}

void FileInput::Close() {
  Condition condition = platform_.Close(handle_);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::CloseData, !stops_at_byte_26_), Operation::Close);
  }
}

}  // namespace tav
