// Reading a source line by line: line ends, NUL bytes, the byte 26, the end
// test, the length limit, on disk files and on system devices, by the end
// test and the read as two calls and as one; and by the rules of a source
// named on the command line, LF line ends and tabs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "support/failure_code.h"
#include "support/faulty_file_system.h"
#include "support/line_reading.h"
#include "support/memory_platform.h"

namespace tav::test {
namespace {

struct Reader {
  MemoryPlatform platform;
  FaultyFileSystem files{platform};
  ChannelTable channels{files, platform};
  TextRules rules;

  Reader() { platform.SetCurrentDirectory("WORK"); }

  Reading ReadAll(const std::string& name, ReadingWay way) {
    channels.OpenChannel(name, 1, OpenMode::Input, {NameOrigin::Prompt}, rules);
    Reading reading = ReadToEnd(channels, 1, way);
    channels.CloseChannel(1);
    return reading;
  }
  Reading ReadFile(const std::string& bytes, ReadingWay way) {
    platform.AddFile("C:\\WORK\\F.BAS", bytes);
    return ReadAll("f.bas", way);
  }
  // Each read of the device gives at most max_read bytes (0: all asked).
  Reading ReadDevice(const std::string& bytes, ReadingWay way, std::size_t max_read = 0) {
    platform.AddCharacterDevice("C:\\WORK\\DEV", {bytes, false, 0, max_read});
    return ReadAll("dev", way);
  }
};

using Lines = std::vector<std::string>;
constexpr ReadingWay kWays[] = {ReadingWay::EndTestThenRead, ReadingWay::NextLine};

// What a reading without failure gives.
Reading Whole(Lines lines) { return Reading{std::move(lines)}; }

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
    for (ReadingWay way : kWays) {
      Reader reader;
      EXPECT_EQ(reader.ReadFile(c.bytes, way), Whole(c.lines)) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(FileReading, SystemDeviceTakesByte26AsData) {
  for (ReadingWay way : kWays) {
    Reader reader;
    EXPECT_EQ(reader.ReadDevice("A\x1a" "B\r\nC", way), Whole({"A\x1a" "B", "C"}));
  }
}

// Texts of random pieces thick with the bytes that matter, each of about
// size bytes (up to twice as many).
std::vector<std::string> RandomTexts(std::size_t count, std::size_t size) {
  const std::vector<std::string> pieces = {"x", "\r", "\n", std::string(1, '\0'), "\x1a", "\r\n", "\n\r",
                                           std::string(200, 'y'), std::string(509, 'z'), "\t"};
  std::mt19937 random(1989);
  std::discrete_distribution<std::size_t> piece({40, 8, 6, 3, 1, 8, 2, 2, 1, 2});
  std::vector<std::string> texts;
  while (texts.size() < count) {
    std::string text;
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, 2 * size)(random);
    while (text.size() < length) text += pieces[piece(random)];
    texts.push_back(text);
  }
  return texts;
}

// Each text, read both ways as a disk file with the block size and (when
// asked) as a device whose reads give one byte, seven bytes, or a whole
// block, gives what the byte rules give.
void ExpectTheByteRules(const std::vector<std::string>& texts, std::size_t block_size, bool as_device) {
  for (const std::string& text : texts) {
    for (ReadingWay way : kWays) {
      Reader file;
      file.platform.SetBlockSize(block_size);
      ASSERT_EQ(file.ReadFile(text, way), LinesByTheByteRules(text, true)) << testing::PrintToString(text);
      if (!as_device) continue;
      for (std::size_t max_read : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
        Reader device;
        device.platform.SetBlockSize(block_size);
        ASSERT_EQ(device.ReadDevice(text, way, max_read), LinesByTheByteRules(text, false))
            << "reads of " << max_read << ": " << testing::PrintToString(text);
      }
    }
  }
}

const std::vector<std::string> kLongLines = {
    std::string(32767, 'x') + "\r\nB",
    std::string(32768, 'x') + "\rB",
    std::string(32767, 'x') + std::string(600, '\0') + "\r",
    std::string(32767, 'x') + "\n",
};

// Line ends, NUL bytes and marks on both sides of the 512-byte blocks of a
// disk file, and of a device's reads, whatever they give.
TEST(FileReading, ReadingFollowsTheByteRulesAcrossBlocks) {
  std::vector<std::string> texts = {
      std::string(511, 'x') + "\r\nB",      std::string(510, 'x') + "\n\rB\r",
      std::string(511, 'x') + "\n\rB\r",   std::string(511, 'x') + '\0' + "B\r",
      std::string(511, 'x') + "\r\x1a" "B", std::string(511, 'x') + "\r",
      std::string(1024, 'x') + "\r\n",
  };
  texts.insert(texts.end(), kLongLines.begin(), kLongLines.end());
  for (std::string& text : RandomTexts(300, 1500)) texts.push_back(std::move(text));
  ExpectTheByteRules(texts, 512, true);
  ExpectTheByteRules(RandomTexts(100, 500), 100, true);  // blocks that end inside the scanner's 64 bytes
}

// At the host's block size a line longer than the longest text fits in one
// block.
TEST(FileReading, ReadingAtTheHostBlockSize) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::string> texts = kLongLines;
  texts.push_back(std::string(kBlock - 1, '\n') + "\r\n");
  for (std::string& text : RandomTexts(8, 2 * kBlock)) texts.push_back(std::move(text));
  ExpectTheByteRules(texts, kBlock, false);
}

// The command line's rules as a reference reads them: where the first CR
// or LF of the data is an LF, the text with every LF that has no CR right
// before it made CR LF, read by the byte rules; each line then with its
// tabs expanded, a line that grows too long failing there as a long line.
Reading ByTheCommandLinesRules(const std::string& text, bool disk_file, std::size_t tab_stops) {
  const std::size_t end_of_data = disk_file ? text.find('\x1a') : std::string::npos;
  const std::size_t first_end = text.substr(0, end_of_data).find_first_of("\r\n");
  std::string read = text;
  if (first_end != std::string::npos && text[first_end] == '\n') {
    read.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) read += '\r';
      read += text[i];
    }
  }
  Reading reading = LinesByTheByteRules(read, disk_file);
  if (tab_stops == 0) return reading;
  for (std::size_t k = 0; k < reading.lines.size(); ++k) {
    std::string expanded;
    for (char c : reading.lines[k]) {
      if (c == '\t') {
        expanded.append(tab_stops - expanded.size() % tab_stops, ' ');
      } else {
        expanded += c;
      }
    }
    if (expanded.size() > kMaxTextLength) {
      reading.lines.resize(k);
      return Reading{reading.lines, ErrorCode::IllegalFunctionCall, Operation::ReadLine};
    }
    reading.lines[k] = expanded;
  }
  return reading;
}

// By the command line's rules, a text reads as the reference reads it, with
// blocks and device reads of the sizes the byte rules are tried with, and
// at any tab stops: the line ends decided by a first LF or CR that may lie
// past the first block, after NUL bytes, or nowhere before a byte 26.
TEST(FileReading, CommandLineRulesAcrossBlocks) {
  std::vector<std::string> texts = {
      std::string(511, 'x') + "\nB\r\nC\nD",  std::string(511, 'x') + "\r\nB\nC",
      std::string(600, '\0') + "\nB\rC\n",    std::string(510, 'x') + "\n\rB\n",
      std::string(700, 'x') + "\x1a" "\nB\n",   "\t\tx\ty\n" + std::string(32760, 'x') + "\tz\n",
      "a\tb\r\n\t\n",                         "a\r\nb\n\t\rc\r\n",
  };
  for (std::string& text : RandomTexts(300, 1500)) texts.push_back(std::move(text));
  for (std::size_t tab_stops : {std::size_t{0}, std::size_t{8}, std::size_t{3}}) {
    for (const std::string& text : texts) {
      for (ReadingWay way : kWays) {
        Reader file;
        file.platform.SetBlockSize(512);
        file.rules = {true, static_cast<int>(tab_stops)};
        ASSERT_EQ(file.ReadFile(text, way), ByTheCommandLinesRules(text, true, tab_stops))
            << tab_stops << ": " << testing::PrintToString(text);
        for (std::size_t max_read : {std::size_t{1}, std::size_t{0}}) {
          Reader device;
          device.platform.SetBlockSize(100);
          device.rules = file.rules;
          ASSERT_EQ(device.ReadDevice(text, way, max_read), ByTheCommandLinesRules(text, false, tab_stops))
              << tab_stops << ", reads of " << max_read << ": " << testing::PrintToString(text);
        }
      }
    }
  }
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

// A disk file is read block by block up to the end of its data: its
// physical end, or the block that holds its first byte 26.
TEST(FileReading, DiskFileIsReadIn512ByteBlocks) {
  std::string marked(1500, 'x');
  marked[700] = '\x1a';
  for (const auto& [bytes, expected] : {std::pair{std::string(1500, 'x'), 4}, std::pair{marked, 2}}) {
    Reader reader;
    reader.platform.AddFile("C:\\WORK\\F.BAS", bytes);
    reader.ReadAll("f.bas", ReadingWay::NextLine);
    int reads = 0;
    for (const std::string& call : reader.files.CallLog()) reads += call == "Read";
    EXPECT_EQ(reads, expected);  // 512, 512, 476, and the end; or 512 and the block with the 26
  }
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
  EXPECT_EQ(CodeOf([&] { reader.channels.NextLine(3); }), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { reader.channels.NextLine(2); }), ErrorCode::BadFileMode);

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

// A read that fails at any call of a reading stops the one call as it stops
// the end test or the read: the same lines before it, the same code from the
// same operation.
TEST(FileReading, OneCallFailsAsTheEndTestAndTheReadDo) {
  const std::string text = "first\r\n" + std::string(600, 'x') + "\r" + std::string(505, 'y') + "\r\n\x1a" "z";
  for (long call = 1;; ++call) {
    Reading readings[2];
    for (int i = 0; i < 2; ++i) {
      Reader reader;
      reader.platform.AddFile("C:\\WORK\\F.BAS", text);
      reader.channels.OpenChannel("f.bas", 1, OpenMode::Input);
      reader.files.FailCall(reader.files.CallCount() + call, Condition::NotReady);
      readings[i] = ReadToEnd(reader.channels, 1, kWays[i]);
    }
    EXPECT_EQ(readings[0], readings[1]) << "failing call " << call;
    if (readings[0].failure == ErrorCode::None) break;  // no read was left to fail
  }
}

}  // namespace
}  // namespace tav::test
