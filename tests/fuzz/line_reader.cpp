// Fuzz target: reading lines from a disk file (in blocks of 512 bytes, and of
// 7 so that nearly every line spans blocks) and from a character device
// holding the same bytes, by the end test and the read as two calls and as
// one, against the byte rules worked out one byte at a time.
#include <string>

#include "channels/channel_table.h"
#include "fuzz_check.h"
#include "support/line_reading.h"
#include "support/memory_platform.h"

namespace {

using tav::fuzz::Check;

// Reads the bytes as a disk file with the block size, or as a device (whose
// bytes can be read only once), on a platform of their own.
tav::test::Reading ReadAll(const std::string& bytes, bool disk_file, std::size_t block_size, tav::test::ReadingWay way) {
  tav::test::MemoryPlatform platform;
  platform.SetCurrentDirectory("WORK");
  platform.SetBlockSize(block_size);
  if (disk_file) {
    platform.AddFile("C:\\WORK\\F.BAS", bytes);
  } else {
    platform.AddCharacterDevice("C:\\WORK\\TTY", tav::test::CharacterDeviceOptions{bytes});
  }
  tav::ChannelTable channels(platform, platform);
  channels.OpenChannel(disk_file ? "F.BAS" : "TTY", 1, tav::OpenMode::Input);
  tav::test::Reading reading = tav::test::ReadToEnd(channels, 1, way);
  channels.CloseChannel(1);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = tav::fuzz::Bytes(data, size);
  const tav::test::Reading file = tav::test::LinesByTheByteRules(bytes, true);
  const tav::test::Reading device = tav::test::LinesByTheByteRules(bytes, false);
  for (tav::test::ReadingWay way : {tav::test::ReadingWay::EndTestThenRead, tav::test::ReadingWay::NextLine}) {
    for (std::size_t block_size : {512, 7}) {
      Check(ReadAll(bytes, true, block_size, way) == file, "a disk file reads as the byte rules say");
    }
    Check(ReadAll(bytes, false, 1, way) == device, "a device reads as the byte rules say");
  }
  return 0;
}
