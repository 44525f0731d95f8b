// Reading a disk file or a system device line by line.
//
// A CR ends a line and takes a following LF with it; a lone LF stays in the
// line, and so does a CR right after it; NUL bytes are dropped. A byte 26
// is what its kind makes of it: on a disk file the first one ends the data.
// Where LF may end lines, the first CR or LF decides: after an LF, every LF
// ends a line too. A tab that expands becomes blanks in the line gathered.
//
// The bytes between those that matter (CR, LF, NUL, the tab, 26) are passed over
// sixteen at a time, by marks kept for each block of 64 bytes of the buffer
// on the common way; the byte rules apply only where one of them stands.
#include "channels/file_input.h"

#include <cstring>
#include <new>

#include "text/byte_scan.h"
#include "text/control_codes.h"

namespace tav {
namespace {

// The bytes that matter (CR, LF, NUL, the tab and 26) are all among the
// codes up to 26, which one test finds; the rarer other control codes among
// them are passed over one at a time.
constexpr auto kMattersInLine = [](ByteChunk bytes) { return bytes <= kEndOfFileMark; };

}  // namespace

FileInput::FileInput(std::unique_ptr<InputFile> file, std::size_t block_size, std::string path,
                     std::optional<FileId> identity, bool character_device, TextRules rules)
    : FileSystemChannel(OpenMode::Input, std::move(file), character_device, std::move(path), identity),
      read_size_(block_size),
      common_lines_(CommonLines::None),
      line_ends_decided_(!rules.line_feed_ends_lines || rules.line_feed_ends_from_start),
      tab_stops_(static_cast<std::size_t>(rules.tab_stops)) {
  if (line_ends_decided_) DecideLineEnds(rules.line_feed_ends_lines);
}

void FileInput::DecideLineEnds(bool line_feed_ends) {
  line_ends_decided_ = true;
  line_feed_ends_ = line_feed_ends;
  if (end_met_) return;
  if (line_feed_ends) {
    common_lines_ = tab_stops_ > 0 ? CommonLines::LineFeedEndsExpandingTabs : CommonLines::LineFeedEnds;
  } else {
    common_lines_ = tab_stops_ > 0 ? CommonLines::DosExpandingTabs : CommonLines::Dos;
  }
}

// The buffer is never cleared but for the bytes from the end of a read to
// the end of its last block, which the marks take in.
bool FileInput::Refill() {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(BlockMarks::StorageFor(read_size_));
  const std::size_t got = ReadBlock(buffer_.get(), read_size_);
  std::memset(buffer_.get() + got, 0, BlockMarks::StorageFor(got) - got);
  marks_.Forget();
  position_ = 0;
  count_ = got;
  return got > 0;
}

bool FileInput::AtEnd() {
  if (!HaveByte()) return true;
  if (buffer_[position_] != kEndOfFileMark) return false;
  MarkMet(position_);
  return !HaveByte();
}

bool FileInput::HaveByte() {
  if (end_met_) return false;
  if (position_ < count_) return true;
  if (Refill()) return true;
  MeetEnd();
  return false;
}

void FileInput::CheckRoomFor(std::size_t more) const {
  if (gathered_.size() + more > kMaxTextLength) RaiseError(ErrorCode::IllegalFunctionCall, Operation::ReadLine);
}

void FileInput::Gather(std::size_t start, std::size_t stop) {
  CheckRoomFor(stop - start);
  gathered_.append(buffer_.get() + start, stop - start);
}

void FileInput::GatherTab() {
  const std::size_t blanks = tab_stops_ - gathered_.size() % tab_stops_;
  CheckRoomFor(blanks);
  gathered_.append(blanks, ' ');
}

std::string_view FileInput::LineUpTo(std::size_t start, std::size_t stop) {
  if (!gathered_.empty()) {
    Gather(start, stop);
    return gathered_;
  }
  CheckRoomFor(stop - start);
  return std::string_view(buffer_.get() + start, stop - start);
}

// Nearly every line of a source ends this way, so it is taken in one pass
// over its bytes, with none of the bookkeeping of pieces that TakeLine does.
// Each way the common line ends has a pass of its own, so that the DOS
// rules' pays nothing for the others.
template <bool kLineFeedEnds, bool kTabsExpand>
inline bool FileInput::TakeLineInBuffer(std::string_view& line) {
  const std::string_view held(buffer_.get(), count_);
  const std::size_t start = position_;
  std::size_t end = start;
  for (;; ++end) {
    end = marks_.Next(held, end, kMattersInLine);
    if (end + 1 >= held.size()) return false;  // the line or its LF may go on in the next block
    const char byte = held[end];
    if (byte == kCarriageReturn) break;
    if (kLineFeedEnds && byte == kLineFeed) {
      if (end - start > kMaxTextLength) return false;
      position_ = end + 1;
      line = std::string_view(held.data() + start, end - start);
      return true;
    }
    if (byte == kLineFeed || byte == 0 || byte == kEndOfFileMark || (kTabsExpand && byte == kTab)) return false;
  }
  if (end - start > kMaxTextLength) return false;
  position_ = held[end + 1] == kLineFeed ? end + 2 : end + 1;
  line = std::string_view(held.data() + start, end - start);
  return true;
}

// Any other pass than the DOS rules' is a call away, so that it takes no
// registers from that one.
std::optional<std::string_view> FileInput::TakeCommandLineCommonLine() {
  std::string_view line;
  bool taken = false;
  switch (common_lines_) {
    case CommonLines::Dos:
    case CommonLines::None: break;
    case CommonLines::DosExpandingTabs: taken = TakeLineInBuffer<false, true>(line); break;
    case CommonLines::LineFeedEnds: taken = TakeLineInBuffer<true, false>(line); break;
    case CommonLines::LineFeedEndsExpandingTabs: taken = TakeLineInBuffer<true, true>(line); break;
  }
  if (!taken) return std::nullopt;
  return line;
}

// The line is the bytes from start up to the byte that matters next, and so
// on from there; what must not stay in the buffer (a piece before a NUL, or
// before the buffer is read again) is gathered.
std::string_view FileInput::TakeLine() try {
  gathered_.clear();
  std::size_t start = position_;
  bool after_line_feed = false;
  for (;;) {
    const std::size_t stop = FindFirst(std::string_view(buffer_.get(), count_), position_, kMattersInLine);
    if (stop > position_) after_line_feed = false;
    position_ = stop;
    if (stop == count_) {
      Gather(start, stop);
      if (!HaveByte()) return gathered_;  // the end of the data ends the line
      start = position_;
      continue;
    }
    const char byte = buffer_[stop];
    if (byte == kEndOfFileMark) {
      MarkMet(stop);
      if (stop == count_) continue;  // the data ended there: the loop meets its end
    }
    ++position_;
    if (byte == kCarriageReturn && !after_line_feed) {
      if (!line_ends_decided_) DecideLineEnds(false);
      if (position_ < count_) {
        if (buffer_[position_] == kLineFeed) ++position_;
        return LineUpTo(start, stop);
      }
      Gather(start, stop);  // looking for the LF may read the next block
      if (HaveByte() && buffer_[position_] == kLineFeed) ++position_;
      return gathered_;
    }
    if (byte == kLineFeed && (line_feed_ends_ || !line_ends_decided_)) {
      if (!line_ends_decided_) DecideLineEnds(true);
      return LineUpTo(start, stop);
    }
    if (byte == 0) {
      Gather(start, stop);
      start = position_;
      continue;
    }
    if (byte == kTab && tab_stops_ > 0) {
      Gather(start, stop);
      GatherTab();
      start = position_;
      after_line_feed = false;
      continue;
    }
    after_line_feed = byte == kLineFeed;  // an LF, a CR after it, a device's 26 or another code stays
  }
} catch (const std::bad_alloc&) {
  RaiseError(ErrorCode::OutOfStringSpace, Operation::ReadLine);
}

std::string_view FileInput::ReadLine() {
  if (!HaveByte()) RaiseError(ErrorCode::InputPastEndOfFile, Operation::ReadLine);
  return TakeLine();
}

std::optional<std::string_view> FileInput::NextLine() {
  if (common_lines_ == CommonLines::Dos) [[likely]] {
    std::string_view line;
    if (TakeLineInBuffer<false, false>(line)) return line;
  } else if (std::optional<std::string_view> line = TakeCommandLineCommonLine()) {
    return line;
  }
  if (AtEnd()) return std::nullopt;
  return TakeLine();
}

void DiskFileInput::MarkMet(std::size_t position) {
  mark_met_ = true;
  EndDataAt(position);
}

namespace {

// The bytes from start to end of a disk file, read where they lie; closing
// it leaves the file open.
class FileSlice final : public RegularInputFile {
 public:
  FileSlice(RegularInputFile& file, std::uint64_t start, std::uint64_t end)
      : file_(file), start_(start), end_(end), position_(start) {}

  Condition Read(char* buffer, std::size_t size, std::size_t& got) override {
    const Condition condition = ReadAt(position_ - start_, buffer, size, got);
    position_ += got;
    return condition;
  }
  Condition Size(std::uint64_t& size) override {
    size = end_ - start_;
    return Condition::Ok;
  }
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    const std::uint64_t from = start_ + std::min(offset, end_ - start_);
    return file_.ReadAt(from, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, end_ - from)), got);
  }
  std::optional<std::tm> ModificationTime() const override { return file_.ModificationTime(); }
  Condition Close() override { return Condition::Ok; }

 private:
  RegularInputFile& file_;
  std::uint64_t start_;
  std::uint64_t end_;
  std::uint64_t position_;
};

}  // namespace

std::uint64_t DiskFileInput::Size() {
  std::uint64_t size = 0;
  Check(regular_file().Size(size), ChannelUse::ReadData, Operation::ReadLine);
  return size;
}

std::size_t DiskFileInput::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t got = 0;
  Check(regular_file().ReadAt(offset, buffer, size, got), ChannelUse::ReadData, Operation::ReadLine);
  return got;
}

std::unique_ptr<DiskFileInput> DiskFileInput::Slice(std::uint64_t start, std::uint64_t end, bool line_feed_ends) {
  TextRules rules = rules_;
  rules.line_feed_ends_lines = line_feed_ends;
  rules.line_feed_ends_from_start = line_feed_ends;
  return std::make_unique<DiskFileInput>(std::make_unique<FileSlice>(regular_file(), start, end), ReadSize(),
                                         Path(), std::nullopt, rules);
}

}  // namespace tav
