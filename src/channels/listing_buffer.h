// A listing made in memory, byte for byte as a disk file would get it, so
// that another thread can list a source while the run writes what was made
// before it; the destination then takes the bytes as its own statements'.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "channels/file_output.h"
#include "channels/print_statement.h"

namespace tav {

class ListingBuffer {
 public:
  ListingBuffer();

  // Empty again, keeping the room it had, for the next listing, with room
  // for at least that many bytes.
  void Clear(std::size_t room = 0);
  // The statements written here.
  ChannelOutput Output() const { return ChannelOutput(*channel_); }
  // How many bytes the statements have put so far.
  std::size_t Size() const;
  // Every byte put; the output takes no statement after this.
  std::string_view Finish();

 private:
  std::unique_ptr<std::string> bytes_;  // what the output has written out
  std::unique_ptr<DiskFileOutput> channel_;
};

}  // namespace tav
