// Fuzz target: reading lines from a disk file and from a character device
// holding the same bytes.
//
// A disk file ends at its first byte 26 and a device takes 26 as data, so the
// file must read exactly as the device does with the bytes before that 26.
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "fuzz_check.h"
#include "support/memory_platform.h"

namespace {

using tav::fuzz::Check;

struct Reading {
  std::vector<std::string> lines;
  tav::ErrorCode failure = tav::ErrorCode::None;  // the code that stopped the reading

  bool operator==(const Reading&) const = default;
};

Reading ReadAll(tav::MemoryPlatform& platform, const char* name, std::size_t input_size) {
  tav::ChannelTable channels(platform, platform);
  channels.OpenChannel(name, 1, tav::OpenMode::Input);
  Reading reading;
  try {
    while (!channels.AtEnd(1)) {
      Check(reading.lines.size() <= input_size + 2, "the reading ends");
      reading.lines.push_back(channels.ReadLine(1));
    }
  } catch (const tav::Failure& failure) {
    reading.failure = failure.code;
  }
  channels.CloseChannel(1);
  Check(reading.failure == tav::ErrorCode::None || reading.failure == tav::ErrorCode::IllegalFunctionCall,
        "the only failure is a too-long line");
  return reading;
}

void CheckLines(const Reading& reading, std::size_t input_size, bool disk_file) {
  std::size_t total = 0;
  for (const std::string& line : reading.lines) {
    total += line.size();
    Check(line.find('\0') == std::string::npos, "NUL bytes are dropped");
    if (disk_file) Check(line.find('\x1a') == std::string::npos, "a disk file ends at byte 26");
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r') Check(i > 0 && line[i - 1] == '\n', "a CR stays in a line only after an LF");
    }
  }
  Check(total <= input_size, "no more bytes come out than went in");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = tav::fuzz::Bytes(data, size);
  std::string before_mark = bytes.substr(0, bytes.find('\x1a'));

  tav::MemoryPlatform platform;
  platform.SetCurrentDirectory("WORK");
  platform.AddFile("C:\\WORK\\F.BAS", bytes);
  platform.AddCharacterDevice("C:\\WORK\\TTY", tav::CharacterDeviceOptions{bytes});
  platform.AddCharacterDevice("C:\\WORK\\MARKED", tav::CharacterDeviceOptions{before_mark});

  Reading file = ReadAll(platform, "F.BAS", size);
  Reading device = ReadAll(platform, "TTY", size);
  CheckLines(file, size, true);
  CheckLines(device, size, false);
  Check(file == ReadAll(platform, "MARKED", size), "a file reads as a device up to its first byte 26");
  return 0;
}
