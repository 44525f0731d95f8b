// Reading a disk file or a system device line by line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/file_channel.h"

namespace tav {

class FileInput final : public FileChannel {
 public:
  // A disk file reads through a buffer of the platform's block size and
  // ends at its first byte 26; a system device reads one byte at a time and
  // takes 26 as data.
  FileInput(ChannelKind kind, std::unique_ptr<File> file, std::size_t block_size, std::string path,
            std::optional<FileId> identity);

  const std::string& Path() const override { return path_; }
  std::optional<FileId> Identity() const override { return identity_; }
  bool AtEnd() override;
  // A line that lies whole in the buffer is a view into it; only a line
  // that spans buffers, or holds a NUL, is gathered in a string of its own.
  std::string_view ReadLine() override;
  std::optional<std::string_view> NextLine() override;

 private:
  // Whether a byte is waiting in the buffer, reading the next block when
  // the buffer is used up; false once the end of the data is met.
  bool HaveByte();
  bool Refill();
  // Reads the line that starts at the waiting byte.
  std::string_view TakeLine();
  // The line so far: what is gathered, then the bytes from start to stop.
  std::string_view LineUpTo(std::size_t start, std::size_t stop);
  // Raises 5 when the line so far and more bytes exceed the longest text.
  void CheckRoomFor(std::size_t more) const;
  void Gather(std::size_t start, std::size_t stop);

  std::string path_;
  std::optional<FileId> identity_;
  bool stops_at_byte_26_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t count_ = 0;
  bool end_met_ = false;
  std::string gathered_;
};

}  // namespace tav
