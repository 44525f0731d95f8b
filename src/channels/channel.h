// One open channel: what every kind of channel can be asked.
//
// The channel table checks the channel number and the mode before it asks
// a channel anything, so a channel only answers what its kind can do; the
// defaults below are the answers of the kinds that cannot. Every channel
// is told the listing's events beside its bytes (ListingEvents); a
// destination that has no use for them lets them pass.
#pragma once

#include <cstdint>
#include <memory>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "channels/failure.h"
#include "pdf/listing_events.h"
#include "platform/file_system.h"

namespace tav {

enum class OpenMode : std::uint8_t { Input = 1, Output = 2 };

// One text or number item of a print statement: its bytes are head, then
// tail, so that a margin and a line's text are one item without being
// copied together first. Plain members, so that a statement's room for
// items costs nothing to set up.
class PrintItem {
 public:
  PrintItem() = default;
  PrintItem(std::string_view head, std::string_view tail)
      : head_(head.data()), head_size_(head.size()), tail_(tail.data()), tail_size_(tail.size()) {}

  std::string_view head() const { return {head_, head_size_}; }
  std::string_view tail() const { return {tail_, tail_size_}; }
  std::size_t size() const { return head_size_ + tail_size_; }

 private:
  const char* head_;
  std::size_t head_size_;
  const char* tail_;
  std::size_t tail_size_;
};

// Width that means no limit: nothing is ever broken.
constexpr int kNoWidthLimit = 255;
// The longest text value; a longer line cannot be read.
constexpr std::size_t kMaxTextLength = 32767;

// A destination written out a block at a time, every block of one size but
// the last. It takes the bytes of whole statements made elsewhere (a
// listing made in memory) as those statements would have put them, so
// that it writes out the very blocks it would have written for them; it
// makes nothing of the listing's events, so the bytes are all it needs.
class BlockDestination {
 public:
  virtual std::size_t BlockSize() const = 0;
  // How many more bytes fill the block, which is then written out.
  virtual std::size_t RoomInBlock() const = 0;
  // At most RoomInBlock() bytes, ending where a statement ends: when they
  // fill the block, it is written out, failing as a statement's write
  // would.
  virtual void PutStatements(std::string_view bytes) = 0;

 protected:
  ~BlockDestination() = default;
};

class DiskFileInput;

// A source in a regular file, which can be read anywhere: a failure to read
// raises as the source's own read would.
class RegularSource {
 public:
  virtual std::uint64_t Size() = 0;
  // Up to size bytes from offset, without moving the source's own reading;
  // fewer only at the end.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // A reading of its own of the bytes from start to end, by the source's
  // rules, as lines that begin at start; an LF ends every line when
  // line_feed_ends says so (the source's first line end, before start,
  // was an LF and its rules let that decide).
  virtual std::unique_ptr<DiskFileInput> Slice(std::uint64_t start, std::uint64_t end, bool line_feed_ends) = 0;
  // Whether the source's first line end decides whether an LF ends lines.
  virtual bool LineFeedMayEndLines() const = 0;

 protected:
  ~RegularSource() = default;
};

class Channel : public ListingEvents {
 public:
  explicit Channel(OpenMode mode) : mode_(mode) {}
  ~Channel() override = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  OpenMode mode() const { return mode_; }

  // The normalised path of a disk file or system device, for the test that
  // one file is not opened twice; empty for the device names.
  virtual const std::string& Path() const;
  virtual std::optional<FileId> Identity() const { return std::nullopt; }
  // Whether the channel is serial port n, which is opened once at a time.
  virtual bool HoldsSerialPort(int) const { return false; }
  // When the file read was last modified, in local time: a disk file's.
  virtual std::optional<std::tm> ModificationTime() const { return std::nullopt; }

  // Input. AtEnd: whether the end of the data has been met.
  virtual bool AtEnd() { RaiseError(ErrorCode::BadFileMode, Operation::AtEnd); }
  // The line read, valid until the next read.
  virtual std::string_view ReadLine() { RaiseError(ErrorCode::InputPastEndOfFile, Operation::ReadLine); }
  // The end test and the read in one call: the next line, or nothing at the
  // end of the data, failing exactly as AtEnd and then ReadLine would. The
  // line is valid until the next read.
  virtual std::optional<std::string_view> NextLine() {
    if (AtEnd()) return std::nullopt;
    return ReadLine();
  }

  // A disk file read for input; nothing for any other channel.
  virtual RegularSource* AsRegularSource() { return nullptr; }

  // Output. A statement ends with the Print that ends it, or with PrintLine;
  // a channel may hold its bytes until then, so that a device gets each
  // statement in one write.
  virtual int Width() const { return kNoWidthLimit; }
  virtual int Column() const { return 0; }
  // Writes a print statement's items in order, each after the room check,
  // and then, when the statement ends with them, the line end.
  virtual void Print(std::span<const PrintItem> items, bool ends_statement);
  // A whole statement of one text item, margin then text, and the line end:
  // what Print makes of it, in one call for each line of a listing.
  virtual void PrintLine(std::string_view margin, std::string_view text);
  // Bytes as they are, without a room check (the blanks of a column jump).
  virtual void Write(std::string_view) { RaiseError(ErrorCode::BadFileMode, Operation::Print); }
  virtual void WriteLineEnd() { RaiseError(ErrorCode::BadFileMode, Operation::Print); }
  // A disk file that is written out a block at a time; nothing for any
  // other channel.
  virtual BlockDestination* AsBlockDestination() { return nullptr; }

  // Releases what the channel holds, writing out buffered output first;
  // raises a failure of that last write after releasing everything.
  virtual void Close() = 0;
  // A short write closed the channel: the table must release it.
  virtual bool Released() const { return false; }

 private:
  // On a channel with a width other than 255, an item that does not fit
  // after the current column starts a new line first.
  void RoomCheck(std::size_t length);

  OpenMode mode_;
};

}  // namespace tav
