// Reading a channel to its end, and the byte rules one byte at a time.
#include "support/line_reading.h"

#include "text/control_codes.h"

namespace tav::test {

// Collects the lines of an open channel in either way and turns a thrown Failure into the code and
// operation of the Reading, keeping the lines read before it. LinesByTheByteRules builds the same
// kind of Reading from the bytes alone, so == can compare the two.
Reading ReadToEnd(ChannelTable& channels, int channel, ReadingWay way) {
  Reading reading;
  try {
    if (way == ReadingWay::NextLine) {
      while (std::optional<std::string_view> line = channels.NextLine(channel)) reading.lines.emplace_back(*line);
    } else {
      while (!channels.AtEnd(channel)) reading.lines.emplace_back(channels.ReadLine(channel));
    }
  } catch (const Failure& failure) {
    reading.failure = failure.code;
    reading.operation = failure.operation;
  }
  return reading;
}

Reading LinesByTheByteRules(std::string_view bytes, bool disk_file) {
  if (disk_file) bytes = bytes.substr(0, bytes.find(static_cast<char>(kEndOfFileMark)));
  Reading reading;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string line;
    bool after_line_feed = false;
    while (at < bytes.size()) {
      const char byte = bytes[at++];
      // "a\n\rb" stays one line of four bytes, while "a\r\nb" gives "a" and "b".
      if (byte == kCarriageReturn && !after_line_feed) {
        if (at < bytes.size() && bytes[at] == kLineFeed) ++at;
        break;
      }
      // Skipped before after_line_feed changes, so a CR after LF NUL still counts as right after
      // the LF.
      if (byte == 0) continue;
      line += byte;
      after_line_feed = byte == kLineFeed;
      if (line.size() > kMaxTextLength) {
        reading.failure = ErrorCode::IllegalFunctionCall;
        reading.operation = Operation::ReadLine;
        return reading;
      }
    }
    reading.lines.push_back(line);
  }
  return reading;
}

}  // namespace tav::test
