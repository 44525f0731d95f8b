// Reading an input channel to its end, in each of the two ways the channel
// table offers, and the lines that the byte rules give for a text, worked out
// one byte at a time, for the readings to be compared with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"

namespace tav::test {

struct Reading {
  std::vector<std::string> lines;
  // The failure that stopped the reading; None when it reached the end.
  ErrorCode failure = ErrorCode::None;
  Operation operation = Operation::Open;

  bool operator==(const Reading&) const = default;
};

enum class ReadingWay {
  EndTestThenRead,  // AtEnd, and ReadLine while it is false
  NextLine,         // the two in one call
};

// Reads the open channel until its end or a failure.
Reading ReadToEnd(ChannelTable& channels, int channel, ReadingWay way);

// What reading bytes gives: CR ends a line and takes one LF that follows; an
// LF stays in the line, and so does a CR right after one; NUL is dropped; a
// line over 32,767 bytes fails with 5; a disk file's data ends at its first
// byte 26.
Reading LinesByTheByteRules(std::string_view bytes, bool disk_file);

}  // namespace tav::test
