// Reading a source line by line: line ends, NUL bytes, the byte 26, the end
// test, the length limit, on disk files and on system devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "support/failure_code.h"
#include "support/faulty_file_system.h"
#include "support/memory_platform.h"

namespace tav {
namespace {

struct Reader {
  MemoryPlatform platform;
  FaultyFileSystem files{platform};
  ChannelTable channels{files, platform};

  Reader() { platform.SetCurrentDirectory("WORK"); }

  std::vector<std::string> ReadAll(const std::string& name) {
    channels.OpenChannel(name, 1, OpenMode::Input);
    std::vector<std::string> lines;
    while (!channels.AtEnd(1)) lines.push_back(channels.ReadLine(1));
    return lines;
  }
  std::vector<std::string> ReadFile(const std::string& bytes) {
    platform.AddFile("C:\\WORK\\F.BAS", bytes);
    return ReadAll("f.bas");
  }
  std::vector<std::string> ReadDevice(const std::string& bytes) {
    platform.AddCharacterDevice("C:\\WORK\\DEV", {bytes});
    return ReadAll("dev");
  }
};

using Lines = std::vector<std::string>;

TEST(FileReading, LineEndsNulAndByte26) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\nB\n", {"A\nB\n"}},
      {"A\n\rB\rC", {"A\n\rB", "C"}},
      {"A\n\r\rC", {"A\n\r", "C"}},
      {"A\x1a" "B\r\n", {"A"}},
      {"\x1a" "B\r\n", {}},
      {"", {}},
      {std::string(5, '\0'), {""}},
      {std::string("A\0B\r\n", 5), {"AB"}},
      {"\r", {""}},
      {"\t\f\x80\xff\r\n", {"\t\f\x80\xff"}},
      {"last", {"last"}},
      {"0123456789abcdef\nXY\r\n", {"0123456789abcdef\nXY"}},
      {std::string("0123456789abcdefg\0h\r\n", 21), {"0123456789abcdefgh"}},
      {"0123456789abcdefghij\x1a" "rest\r\n", {"0123456789abcdefghij"}},
  };
  for (const Case& c : cases) {
    Reader reader;
    EXPECT_EQ(reader.ReadFile(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(FileReading, SystemDeviceTakesByte26AsData) {
  Reader reader;
  EXPECT_EQ(reader.ReadDevice("A\x1a" "B\r\nC"), (Lines{"A\x1a" "B", "C"}));
}

TEST(FileReading, AtEndStaysTrueAndReadingPastTheEndIs62) {
  Reader reader;
  reader.platform.AddFile("C:\\WORK\\F.BAS", "A\r\n");
  reader.channels.OpenChannel("f.bas", 1, OpenMode::Input);
  EXPECT_FALSE(reader.channels.AtEnd(1));
  EXPECT_EQ(reader.channels.ReadLine(1), "A");
  EXPECT_TRUE(reader.channels.AtEnd(1));
  EXPECT_TRUE(reader.channels.AtEnd(1));
  try {
    reader.channels.ReadLine(1);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, ErrorCode::InputPastEndOfFile);
  }
}

TEST(FileReading, LineLengthLimit) {
  for (std::size_t length : {std::size_t{32767}, std::size_t{32768}}) {
    Reader reader;
    reader.platform.AddFile("C:\\WORK\\F.BAS", std::string(length, 'x') + "\r\n");
    reader.channels.OpenChannel("f.bas", 1, OpenMode::Input);
    try {
      EXPECT_EQ(reader.channels.ReadLine(1).size(), length);
      EXPECT_EQ(length, 32767u);
    } catch (const Failure& failure) {
      EXPECT_EQ(length, 32768u);
      EXPECT_EQ(failure.code, ErrorCode::IllegalFunctionCall);
    }
  }
}

TEST(FileReading, DiskFileIsReadIn512ByteBlocks) {
  Reader reader;
  reader.platform.AddFile("C:\\WORK\\F.BAS", std::string(1500, 'x'));
  reader.ReadAll("f.bas");
  int reads = 0;
  for (const std::string& call : reader.files.CallLog()) reads += call == "Read";
  EXPECT_EQ(reads, 4);  // 512, 512, 476, and the end
}

// The codes of the channel checks and of failing reads.
TEST(FileReading, FailureCodes) {
  Reader reader;
  reader.platform.AddFile("C:\\WORK\\F.BAS", "A\r\n");
  reader.channels.OpenChannel("f.bas", 1, OpenMode::Input);
  reader.channels.OpenChannel("out.lst", 2, OpenMode::Output);
  EXPECT_EQ(CodeOf([&] { reader.channels.AtEnd(3); }), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { reader.channels.ReadLine(0); }), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { reader.channels.ReadLine(256); }), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { reader.channels.AtEnd(2); }), ErrorCode::BadFileMode);
  EXPECT_EQ(CodeOf([&] { reader.channels.ReadLine(2); }), ErrorCode::InputPastEndOfFile);

  struct Case {
    Condition condition;
    ErrorCode code;
  };
  for (const Case& c :
       {Case{Condition::NotReady, ErrorCode::DiskNotReady}, Case{Condition::UnknownMedia, ErrorCode::DiskMediaError},
        Case{Condition::AccessDenied, ErrorCode::PathFileAccessError},
        Case{Condition::ReadFault, ErrorCode::DeviceIoError}, Case{Condition::GeneralFailure, ErrorCode::DeviceIoError},
        Case{Condition::WriteProtected, ErrorCode::PermissionDenied}}) {
    Reader failing;
    failing.platform.AddFile("C:\\WORK\\F.BAS", "A\r\n");
    failing.channels.OpenChannel("f.bas", 1, OpenMode::Input);
    failing.files.FailCall(failing.files.CallCount() + 1, c.condition);
    EXPECT_EQ(CodeOf([&] { failing.channels.AtEnd(1); }), c.code) << ConditionName(c.condition);
  }
}

}  // namespace
}  // namespace tav
