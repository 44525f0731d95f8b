// Reading a disk file or a system device line by line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "channels/file_system_channel.h"
#include "channels/text_rules.h"
#include "text/byte_scan.h"

namespace tav {

// The line reading that disk files and system devices share; each kind
// reads its blocks, and decides what a byte 26 means: a disk file's data
// ends at its first one, a device's holds it as any other byte.
class FileInput : public FileSystemChannel<InputFile> {
 public:
  // Final, so that the line reading calls them directly.
  bool AtEnd() final;
  // A line that lies whole in the buffer is a view into it; only a line
  // that spans buffers, holds a NUL or has its tabs expanded is gathered in
  // a string of its own.
  std::string_view ReadLine() final;
  std::optional<std::string_view> NextLine() final;

 protected:
  // Reads in blocks of block_size bytes.
  FileInput(std::unique_ptr<InputFile> file, std::size_t block_size, std::string path, std::optional<FileId> identity,
            bool character_device, TextRules rules);
  // The data held in the buffer ends before position: the bytes from there
  // on are never read.
  void EndDataAt(std::size_t position) { count_ = position; }
  // The bytes read at a time.
  std::size_t ReadSize() const { return read_size_; }

 private:
  // Reads the next block of the data, up to size bytes: 0 at its end.
  virtual std::size_t ReadBlock(char* buffer, std::size_t size) = 0;
  // What the kind makes of the byte 26 at position in the buffer, which
  // the reading has come to.
  virtual void MarkMet(std::size_t position) = 0;

  // How the common line ends, and what it must not hold: by the DOS rules,
  // a CR, the line without NUL, 26 or LF; a tab too where tabs expand; an
  // LF too where LF ends lines. None: every line is read by TakeLine, once
  // the end is met, and before the first CR or LF has decided what an LF
  // does.
  enum class CommonLines : std::uint8_t { Dos, None, DosExpandingTabs, LineFeedEnds, LineFeedEndsExpandingTabs };

  // The end of the data is met: nothing more is read.
  void MeetEnd() {
    end_met_ = true;
    common_lines_ = CommonLines::None;
  }
  // The first CR or LF of the data has come: whether LF ends lines.
  void DecideLineEnds(bool line_feed_ends);
  // Whether a byte is waiting in the buffer, reading the next block when
  // the buffer is used up; false once the end of the data is met.
  bool HaveByte();
  bool Refill();
  // The common line, ended by a CR with the byte after it in the buffer
  // (or, where LF ends lines, by an LF) and nothing before it that the
  // rules act on: taken as a view of the buffer, false (with nothing
  // taken) for any other.
  template <bool kLineFeedEnds, bool kTabsExpand>
  bool TakeLineInBuffer(std::string_view& line);
  // The common line by the other rules than the DOS rules alone.
  [[gnu::noinline]] std::optional<std::string_view> TakeCommandLineCommonLine();
  // Reads the line that starts at the waiting byte, by every rule.
  std::string_view TakeLine();
  // The line so far: what is gathered, then the bytes from start to stop.
  std::string_view LineUpTo(std::size_t start, std::size_t stop);
  // Raises 5 when the line so far and more bytes exceed the longest text.
  void CheckRoomFor(std::size_t more) const;
  void Gather(std::size_t start, std::size_t stop);
  // The blanks of a tab at the end of the line gathered so far.
  void GatherTab();

  std::size_t read_size_;
  // read_size_ bytes, in whole blocks for marks_; allocated at the first
  // read, so that a source opened ahead of its turn holds no buffer.
  std::unique_ptr<char[]> buffer_;
  BlockMarks marks_;  // of the bytes that matter in the buffer
  std::size_t position_ = 0;
  std::size_t count_ = 0;
  bool end_met_ = false;
  CommonLines common_lines_;
  bool line_ends_decided_;
  bool line_feed_ends_ = false;
  std::size_t tab_stops_;
  std::string gathered_;
};

// A disk file reads through a buffer of the platform's block size; its data
// ends at its first byte 26, which is never returned, and nothing after it
// is read. It can be read anywhere, in slices too.
class DiskFileInput final : public FileInput, public RegularSource {
 public:
  // modified: when the file was last modified, as it told when it opened.
  DiskFileInput(std::unique_ptr<RegularInputFile> file, std::size_t block_size, std::string path,
                std::optional<FileId> identity, TextRules rules = {}, std::optional<std::tm> modified = std::nullopt)
      : FileInput(std::move(file), block_size, std::move(path), identity, false, rules),
        rules_(rules),
        modified_(modified) {}

  std::optional<std::tm> ModificationTime() const override { return modified_; }
  // Whether the data ended at a byte 26.
  bool EndMarkMet() const { return mark_met_; }

  RegularSource* AsRegularSource() override { return this; }
  std::uint64_t Size() override;
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::unique_ptr<DiskFileInput> Slice(std::uint64_t start, std::uint64_t end, bool line_feed_ends) override;
  bool LineFeedMayEndLines() const override { return rules_.line_feed_ends_lines; }

 private:
  std::size_t ReadBlock(char* buffer, std::size_t size) override { return mark_met_ ? 0 : ReadSome(buffer, size); }
  void MarkMet(std::size_t position) override;
  // Only a regular file is opened as a disk file.
  RegularInputFile& regular_file() const { return static_cast<RegularInputFile&>(file()); }

  TextRules rules_;
  std::optional<std::tm> modified_;
  bool mark_met_ = false;  // the byte 26 that ends the data was met
};

// A system device (a pipe, a FIFO, the console) reads what one read gives,
// up to a buffer of the platform's block size, and takes 26 as data; its
// data ends only when a read gives no more.
class DeviceInput final : public FileInput {
 public:
  DeviceInput(std::unique_ptr<DeviceInputFile> file, std::size_t block_size, std::string path,
              std::optional<FileId> identity, TextRules rules = {})
      : FileInput(std::move(file), block_size, std::move(path), identity, true, rules) {}

 private:
  std::size_t ReadBlock(char* buffer, std::size_t size) override { return ReadSome(buffer, size); }
  void MarkMet(std::size_t) override {}
};

}  // namespace tav
