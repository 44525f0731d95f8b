// Reading a disk file or a system device line by line.
#pragma once

#include <string>
#include <vector>

#include "channels/handle_channel.h"

namespace tav {

class FileInput : public HandleChannel {
 public:
  // A disk file reads through a buffer of the platform's block size and ends at its first byte
  // 26; a system device reads one byte at a time and takes 26 as data.
  FileInput(ChannelKind kind, FileSystem& files, Handle handle, std::string path,
            std::optional<FileId> identity);

  const std::string& Path() const override { return path_; }
  std::optional<FileId> Identity() const override { return identity_; }
  bool AtEnd() override;
  const std::string& ReadLine() override;

 private:
  // Whether a byte is waiting in the buffer, reading the next block when
  // the buffer is used up; false once the end of the data is met.
  bool HaveByte();
  bool Refill();
  void Append(const char* bytes, std::size_t size);

  std::string path_;
  std::optional<FileId> identity_;
  bool stops_at_byte_26_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t count_ = 0;
  bool end_met_ = false;
  std::string line_;
};

}  // namespace tav
