// Reading a disk file or a system device line by line.
//
// A CR ends a line and takes a following LF with it; a lone LF stays in the
// line, and so does a CR right after it; NUL bytes are dropped. On a disk
// file the first byte 26 is the end of the data and is never returned.
#include "channels/file_input.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "channels/word_scan.h"
#include "platform/control_codes.h"

namespace tav {
namespace {

constexpr std::size_t kDeviceBufferSize = 1;

bool EndsRun(char byte) { return byte == kLineFeed || byte == 0 || byte == kEndOfFileMark; }

// The end of the run of ordinary line bytes that starts at run: the first
// CR, LF, NUL or byte 26, or end. Past the CR, eight bytes are tested at a
// time for the rarer three.
const char* EndOfRun(const char* run, const char* end) {
  if (const void* cr = std::memchr(run, kCarriageReturn, static_cast<std::size_t>(end - run))) {
    end = static_cast<const char*>(cr);
  }
  const char* at = run;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    if (HasZeroByte(word) || HasByte(word, kLineFeed) || HasByte(word, kEndOfFileMark)) {
      break;
    }
  }
  while (at < end && !EndsRun(*at)) ++at;
  return at;
}

}  // namespace

FileInput::FileInput(ChannelKind kind, FileSystem& files, Handle handle, std::string path,
                     std::optional<FileId> identity)
    : HandleChannel(kind, OpenMode::Input, files, handle, kind == ChannelKind::SystemDevice),
      path_(std::move(path)),
      identity_(identity),
      stops_at_byte_26_(kind == ChannelKind::DiskFile),
      buffer_(kind == ChannelKind::DiskFile ? files.BlockSize() : kDeviceBufferSize) {}

bool FileInput::Refill() {
  std::size_t got = ReadSome(buffer_.data(), buffer_.size());
  position_ = 0;
  count_ = got;
  return got > 0;
}

bool FileInput::AtEnd() {
  if (!HaveByte()) return true;
  if (buffer_[position_] == kEndOfFileMark && stops_at_byte_26_) end_met_ = true;
  return end_met_;
}

bool FileInput::HaveByte() {
  if (end_met_) return false;
  if (position_ < count_) return true;
  if (Refill()) return true;
  end_met_ = true;
  return false;
}

void FileInput::Append(const char* bytes, std::size_t size) {
  if (line_.size() + size > kMaxTextLength) RaiseError(ErrorCode::IllegalFunctionCall, Operation::ReadLine);
  line_.append(bytes, size);
}

const std::string& FileInput::ReadLine() {
  if (!HaveByte()) RaiseError(ErrorCode::InputPastEndOfFile, Operation::ReadLine);
  try {
    line_.clear();
    bool after_line_feed = false;
    while (HaveByte()) {
      // Ordinary bytes go into the line a run at a time.
      const char* run = buffer_.data() + position_;
      const char* end = buffer_.data() + count_;
      const char* stop = EndOfRun(run, end);
      if (stop > run) {
        Append(run, static_cast<std::size_t>(stop - run));
        position_ += static_cast<std::size_t>(stop - run);
        after_line_feed = false;
        continue;
      }
      const char byte = *run;
      if (byte == kEndOfFileMark && stops_at_byte_26_) {
        end_met_ = true;  // the 26 stays unread, and so does all after it
        break;
      }
      ++position_;
      if (byte == kCarriageReturn && !after_line_feed) {
        if (HaveByte() && buffer_[position_] == kLineFeed) ++position_;
        break;
      }
      if (byte == 0) continue;
      Append(&byte, 1);
      after_line_feed = byte == kLineFeed;
    }
    return line_;
  } catch (const std::bad_alloc&) {
    RaiseError(ErrorCode::OutOfStringSpace, Operation::ReadLine);
  }
}

}  // namespace tav
