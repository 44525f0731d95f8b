// Print statements and the bytes each kind of channel receives: disk files
// with their buffer, printer ports in text and BIN mode, system devices, the
// screen and the console; the room check, column jumps and failing writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/print_statement.h"
#include "support/failure_code.h"
#include "support/faulty_file_system.h"
#include "support/memory_platform.h"

namespace tav::test {
namespace {

// One item of a print statement.
struct Item {
  enum Kind { kText, kNumber, kColumn } kind;
  // Set for kText items only. Number and column items leave it empty and carry their payload in
  // value.
  std::string text;
  // Doubles as the column of a kColumn item. Print casts it back to int, which is exact for the
  // small columns used here.
  float value = 0;
};
Item T(std::string text) { return {Item::kText, std::move(text)}; }
Item N(float value) { return {Item::kNumber, "", value}; }
Item J(int column) { return {Item::kColumn, "", static_cast<float>(column)}; }
using Statement = std::vector<Item>;

// Members are constructed in declaration order and destroyed in reverse, and each one is built
// from those above it, so platform has to stay first and channels last.
struct Writer {
  MemoryPlatform platform;
  FaultyFileSystem files{platform};
  ChannelTable channels{files, platform};

  Writer() {
    // A bare name such as out.lst then lands under C:\WORK, which is the path Bytes and the later
    // tests look up.
    platform.SetCurrentDirectory("WORK");
    platform.InstallPrinter(1);
    platform.AddCharacterDevice("LPT2");
  }
  // Plays one whole statement. End runs only when no item threw, so a failure inside an item
  // leaves the statement without its line end. The default channel 2 is the one Bytes and nearly
  // all the tests open.
  void Print(const Statement& items, int channel = 2) {
    PrintStatement statement(channels, channel);
    for (const Item& item : items) {
      if (item.kind == Item::kText) statement.Text(item.text);
      if (item.kind == Item::kNumber) statement.Number(item.value);
      if (item.kind == Item::kColumn) statement.JumpToColumn(static_cast<int>(item.value));
    }
    statement.End();
  }
  // The bytes the named destination receives from the statements.
  std::string Bytes(const std::string& name, const std::vector<Statement>& statements) {
    channels.OpenChannel(name, 2, OpenMode::Output);
    for (const Statement& s : statements) Print(s);
    // The close has to come before the bytes are read: a disk file keeps a short line in its
    // buffer, and the file would not hold it yet.
    channels.CloseChannel(2);
    // rfind with position 0 is a prefix test, so "lpt1:" and "lpt1:bin" both read back from
    // printer 1.
    if (name.rfind("lpt1:", 0) == 0) return platform.PrinterBytes(1);
    if (name == "lpt2") return platform.DeviceOutput("LPT2");
    // The marker keeps a file that does not exist apart from one that is empty.
    return platform.FileBytes("C:\\WORK\\" + name).value_or("<none>");
  }
};

struct Case {
  std::string what;
  std::vector<Statement> statements;
  std::string bytes;
};

void ExpectBytes(const std::string& name, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A fresh Writer for each case, so output and column from one case cannot leak into the next.
    Writer writer;
    EXPECT_EQ(writer.Bytes(name, c.statements), c.bytes) << name << ": " << c.what;
  }
}

const std::string k80(80, 'x');
// More than two printer lines: 80 + 80 + 20.
const std::string k180(180, 'x');

TEST(ChannelOutput, DiskFileBytes) {
  // Columns count from 1, so J(39) pads to 38 bytes, and a number prints with a space on each
  // side. A jump to a column already passed ends the line first. In the control byte case only the
  // eight letters and byte 0x80 count, giving column 9, so J(12) adds 2 spaces. After the CR only
  // xyz counts, so J(6) adds 2. 300 z's leave 300 - 256 = 44, so J(50) adds 5. The literal after
  // \x1a is split because b is a hex digit and would join the escape.
  ExpectBytes("out.lst", {
      {"opening line", {{T("\r")}}, "\r\r\n"},
      {"form feed", {{T("\f")}}, "\f\r\n"},
      {"footer of page 5", {{J(39), T("-"), N(5), T("-")}}, std::string(38, ' ') + "- 5 -\r\n"},
      {"no break at 80", {{T(k180)}}, k180 + "\r\n"},
      {"byte 26 kept", {{T("a\x1a" "b")}}, "a\x1a" "b\r\n"},
      {"items joined", {{T("a"), N(12), T("b")}}, "a 12 b\r\n"},
      {"empty statement", {{}}, "\r\n"},
      {"jump back", {{T(std::string(45, 'y')), J(39)}}, std::string(45, 'y') + "\r\n" + std::string(38, ' ') + "\r\n"},
      {"jump to 0 at column 5", {{T("12345"), J(0)}}, "12345\r\n\r\n"},
      {"jump to 0 at column 0", {{J(0), T("a")}}, "a\r\n"},
      {"jump past the width", {{J(300)}}, std::string(44, ' ') + "\r\n"},  // 300 modulo 255
      {"control bytes take no column", {{T("\t\t\t\t\t\t\t\tabcdefgh\f\x80\n"), J(12)}},
       "\t\t\t\t\t\t\t\tabcdefgh\f\x80\n  \r\n"},
      {"a CR starts the column again", {{T("abcdefghijklmnop\rxyz"), J(6)}}, "abcdefghijklmnop\rxyz  \r\n"},
      {"the column is kept in 8 bits", {{T(std::string(300, 'z')), J(50)}}, std::string(300, 'z') + "     \r\n"},
  });
}

TEST(ChannelOutput, PrinterPortTextMode) {
  // The line end is sent as soon as column 80 is filled, so exactly 80 bytes give two: that one
  // and the statement's own. An item that would pass 80 moves to a new line first, unless the line
  // is still empty: 29 + 51 = 80 stays, 29 + 52 = 81 moves. In the backspace case the column goes
  // 79, 78, then c makes 79 and d makes 80, so the break falls after d and not after c. A CR
  // inside an item goes out as CR LF.
  ExpectBytes("lpt1:", {
      {"opening line", {{T("\r")}}, "\r\n\r\n"},
      {"form feed", {{T("\f")}}, "\f\r\n"},
      {"180 printable bytes", {{T(k180)}}, k80 + "\r\n" + k80 + "\r\n" + std::string(20, 'x') + "\r\n"},
      {"exactly 80", {{T(k80)}}, k80 + "\r\n\r\n"},
      {"51 bytes at column 29 fit", {{J(30), T(std::string(51, 'n'))}},
       std::string(29, ' ') + std::string(51, 'n') + "\r\n\r\n"},
      {"52 bytes at column 29 move on", {{J(30), T(std::string(52, 'n'))}},
       std::string(29, ' ') + "\r\n" + std::string(52, 'n') + "\r\n"},
      {"CR inside an item", {{T("a\rb")}}, "a\r\nb\r\n"},
      {"backspace takes a column off", {{T(std::string(79, 'b') + "\b" + "cd")}},
       std::string(79, 'b') + "\bc" + "d\r\n\r\n"},
      {"LF in an item is sent", {{T("a\n")}}, "a\n\r\n"},
      {"jump back", {{T(std::string(45, 'y')), J(39)}}, std::string(45, 'y') + "\r\n" + std::string(38, ' ') + "\r\n"},
  });
}

TEST(ChannelOutput, PrinterPortBinaryMode) {
  // In BIN mode the printer behaves like the disk file: no break at 80, and a CR from the text is
  // sent alone.
  ExpectBytes("lpt1:bin", {
      {"opening line", {{T("\r")}}, "\r\r\n"},
      {"no break", {{T(k180)}}, k180 + "\r\n"},
  });
}

TEST(ChannelOutput, SystemDevice) {
  // Differs from the disk file in byte 26, which is dropped here and kept there.
  ExpectBytes("lpt2", {
      {"no break, CR LF", {{T(k180)}}, k180 + "\r\n"},
      {"byte 26 dropped", {{T("a\x1a" "b")}}, "ab\r\n"},
      {"opening line", {{T("\r")}}, "\r\r\n"},
  });
}

// A statement goes to the printer in one write, and one cut short leaves
// the printer with the bytes before the one that failed.
TEST(ChannelOutput, PrinterGetsEachStatementInOneWrite) {
  Writer writer;
  writer.channels.OpenChannel("lpt1:", 2, OpenMode::Output);
  // Taken after the open, so the calls made by opening do not count.
  const long before = writer.files.CallCount();
  writer.Print({T("a"), J(30), T(std::string(60, 'b'))});  // the b's do not fit after column 29
  EXPECT_EQ(writer.files.CallCount(), before + 1);
  // The a and 28 spaces reach column 29, and 29 + 60 passes 80, so the line end comes before the
  // b's.
  const std::string first = "a" + std::string(28, ' ') + "\r\n" + std::string(60, 'b') + "\r\n";
  EXPECT_EQ(writer.platform.PrinterBytes(1), first);
  // Bytes are counted from 1 over everything sent so far. The first statement took 93, so the
  // failing byte is the 51st c and 50 get through.
  writer.files.FailWriteAtByte(first.size() + 51, Condition::OutOfPaper);
  EXPECT_EQ(CodeOf([&] { writer.Print({T(std::string(60, 'c'))}); }), ErrorCode::OutOfPaper);
  EXPECT_EQ(writer.platform.PrinterBytes(1), first + std::string(50, 'c'));
}

// A system device gets each statement, column jumps included, in one write
// when it ends.
TEST(ChannelOutput, SystemDeviceGetsEveryStatementAtOnce) {
  Writer writer;
  writer.channels.OpenChannel("lpt2", 2, OpenMode::Output);
  const long before = writer.files.CallCount();
  writer.Print({T("ab\x1a" "c"), J(6), T("-"), N(5)});
  EXPECT_EQ(writer.files.CallCount(), before + 1);
  // The dropped byte 26 takes no column: abc stands at column 3, so J(6) adds 2 spaces.
  EXPECT_EQ(writer.platform.DeviceOutput("LPT2"), "abc  - 5 \r\n");
}

TEST(ChannelOutput, ScreenAndConsole) {
  {
    Writer writer;
    writer.channels.OpenChannel("SCRN:", 2, OpenMode::Output);
    writer.Print({T(std::string(70, 's')), T(std::string(20, 't'))});  // does not fit after column 70
    writer.Print({T("\fcleared")});
    // The form feed clears what the first statement showed, so the text starts again on row 1 and
    // its line end puts the cursor on row 2.
    EXPECT_EQ(writer.platform.ScreenShown().RowText(1), "cleared");
    EXPECT_EQ(writer.platform.ScreenShown().CursorRow(), 2);
  }
  {
    Writer writer;
    writer.platform.SetStandardOutputRedirected(true);
    writer.channels.OpenChannel("CONS:", 2, OpenMode::Output);
    writer.Print({T(k180), J(10), T("z")});  // the console's column reads 0
    // With a column of 180 the jump to 10 would have ended the line first. Starting from 0 it just
    // adds 9 spaces.
    EXPECT_EQ(writer.platform.StandardOutput(), k180 + std::string(9, ' ') + "z\r\n");
  }
}

TEST(ChannelOutput, SerialPortModes) {
  struct SerialCase {
    std::string name;
    std::string bytes;
  };
  // A line ends in CR alone. LF is added only when ASC is given as well; the LF option without it
  // changes nothing.
  for (const SerialCase& c : {SerialCase{"COM1:", "a\rb\r"}, SerialCase{"COM1:,,,,ASC", "a\rb\r"},
                              SerialCase{"COM1:,,,,ASC,LF", "a\r\nb\r\n"}, SerialCase{"COM1:,,,,LF", "a\rb\r"}}) {
    Writer writer;
    writer.platform.InstallSerial(1);
    writer.channels.OpenChannel(c.name, 2, OpenMode::Output);
    writer.Print({T("a")});
    writer.Print({T("b")});
    // Read while the channel is still open, so the bytes must have gone out without waiting for a
    // close.
    EXPECT_EQ(writer.platform.SerialBytesSent(1), c.bytes) << c.name;
  }
}

TEST(ChannelOutput, DiskFileWritesWholeBuffers) {
  Writer writer;
  writer.channels.OpenChannel("out.lst", 2, OpenMode::Output);
  long before = writer.files.CallCount();
  writer.Print({T(std::string(600, 'a'))});   // 602 bytes: one write of 512
  writer.Print({T(std::string(2000, 'b'))});  // fills the buffer, then 1512 straight to the file
  writer.channels.CloseChannel(2);             // the rest at close
  // Skips the calls made by the open. Both iterators must belong to one container, so this relies
  // on CallLog returning a reference and not a copy.
  std::vector<std::string> calls(writer.files.CallLog().begin() + before, writer.files.CallLog().end());
  // One write comes from the first statement, two from the second and one from the close, which
  // then seeks to the end before closing the file.
  EXPECT_EQ(calls, (std::vector<std::string>{"Write", "Write", "Write", "Write", "SeekToEnd", "Close"}));
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST")->size(), 602u + 2002u);
}

TEST(ChannelOutput, ExistingFileKeepsItsContentUntilTheFirstWriteOut) {
  Writer writer;
  writer.platform.AddFile("C:\\WORK\\OUT.LST", std::string(10000, '#'));
  writer.channels.OpenChannel("out.lst", 2, OpenMode::Output);
  writer.Print({T("short")});
  // Opening for output does not empty the file. The 7 bytes of the statement are still in the
  // buffer, so the old content is intact.
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST")->size(), 10000u);
  writer.channels.CloseChannel(2);
  // The write-out at close replaces the old content entirely; none of the 10000 bytes remain
  // behind the new ones.
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST"), "short\r\n");
}

TEST(ChannelOutput, StatementChecks) {
  Writer writer;
  writer.platform.AddFile("C:\\WORK\\IN.BAS", "");
  writer.channels.OpenChannel("in.bas", 1, OpenMode::Input);
  // An open channel of the wrong mode has its own code, while a channel that was not opened and a
  // number out of range share one.
  EXPECT_EQ(CodeOf([&] { writer.Print({T("x")}, 1); }), ErrorCode::BadFileMode);
  EXPECT_EQ(CodeOf([&] { writer.Print({T("x")}, 3); }), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { writer.Print({T("x")}, 256); }), ErrorCode::BadFileNameOrNumber);
}

// A write that fails: the code, and what the destination holds afterwards.
TEST(ChannelOutput, FailingWrites) {
  struct FailCase {
    std::string name;
    Condition condition;
    ErrorCode code;
  };
  // The same condition maps to different codes by destination. AccessDenied gives three:
  // DeviceUnavailable on the printer port, PathFileAccessError on disk and DeviceIoError on the
  // system device. NotReady is a timeout on printer and device but DiskNotReady on disk.
  const std::vector<FailCase> cases = {
      {"lpt1:", Condition::NotReady, ErrorCode::DeviceTimeout},
      {"lpt1:", Condition::WriteFault, ErrorCode::DeviceFault},
      {"lpt1:", Condition::OutOfPaper, ErrorCode::OutOfPaper},
      {"lpt1:", Condition::UnitUnknown, ErrorCode::DeviceUnavailable},
      {"lpt1:", Condition::AccessDenied, ErrorCode::DeviceUnavailable},
      {"lpt1:", Condition::GeneralFailure, ErrorCode::DeviceIoError},
      {"out.lst", Condition::WriteFault, ErrorCode::DeviceFault},
      {"out.lst", Condition::NotReady, ErrorCode::DiskNotReady},
      {"out.lst", Condition::UnknownMedia, ErrorCode::DiskMediaError},
      {"out.lst", Condition::WriteProtected, ErrorCode::PermissionDenied},
      {"out.lst", Condition::SharingViolation, ErrorCode::PermissionDenied},
      {"out.lst", Condition::AccessDenied, ErrorCode::PathFileAccessError},
      {"out.lst", Condition::GeneralFailure, ErrorCode::DeviceIoError},
      {"lpt2", Condition::AccessDenied, ErrorCode::DeviceIoError},
      {"lpt2", Condition::NotReady, ErrorCode::DeviceTimeout},
  };
  for (const FailCase& c : cases) {
    Writer writer;
    writer.channels.OpenChannel(c.name, 2, OpenMode::Output);
    // Byte 4 is the CR after abc. The printer and the system device meet it in the first
    // statement; the disk file still has those 5 bytes in its buffer.
    writer.files.FailWriteAtByte(4, c.condition);
    ErrorCode code = CodeOf([&] {
      writer.Print({T("abc")});
      // Needed for the disk cases: 5 + 600 bytes overflow the 512-byte buffer and force the write
      // that fails.
      writer.Print({T(std::string(600, 'd'))});
    });
    EXPECT_EQ(code, c.code) << c.name << " " << ConditionName(c.condition);
    EXPECT_NE(writer.channels.FirstOpenChannel(), 0) << "a refused write leaves the channel open";
  }
}

TEST(ChannelOutput, DiskFullClosesTheChannelAndKeepsWhatFit) {
  Writer writer;
  writer.channels.OpenChannel("out.lst", 2, OpenMode::Output);
  // Byte 601 is the first one refused, so the disk takes 600 bytes in all.
  writer.files.ShortWriteAtByte(601);
  ErrorCode code = CodeOf([&] {
    // Each statement is 100 bytes with its line end. The 6th passes 512 and causes the first
    // write-out, the 11th passes 1024 and causes the second, which comes up short.
    for (int i = 0; i < 12; ++i) writer.Print({T(std::string(98, 'a'))});
  });
  EXPECT_EQ(code, ErrorCode::DiskFull);
  // FirstOpenChannel gives 0 when nothing is open. Unlike a refused write, a full disk closes the
  // channel.
  EXPECT_EQ(writer.channels.FirstOpenChannel(), 0);
  EXPECT_EQ(writer.platform.OpenFileCount(), 0);
  // The first write-out of 512 bytes fit; the second took 88 of its 512.
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST")->size(), 600u);
}

// At the host's block size the same rules hold: the file is written a whole
// block at a time, an existing file keeps its content until the first
// write-out, and a full disk keeps what fit.
TEST(ChannelOutput, DiskFileAtTheHostBlockSize) {
  constexpr std::size_t kBlock = 64 * 1024;
  Writer writer;
  writer.platform.SetBlockSize(kBlock);
  writer.platform.AddFile("C:\\WORK\\OUT.LST", std::string(100000, '#'));
  // The capacity is 132,072 bytes. Were the old 100,000 still counted, only 32,072 would be free
  // and the first block of 65,536 would not fit.
  writer.platform.SetDiskCapacity(2 * kBlock + 1000);  // the old content is freed by the first write-out
  writer.channels.OpenChannel("out.lst", 2, OpenMode::Output);
  const std::string line(998, 'a');  // 1000 bytes with the line end
  // 65,000 bytes, just short of the 65,536 of a block, so nothing has been written yet.
  for (int i = 0; i < 65; ++i) writer.Print({T(line)});
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST"), std::string(100000, '#'));
  writer.Print({T(line)});  // 66,000 bytes: the first write-out
  EXPECT_EQ(writer.files.CallLog().back(), "Write");
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST")->size(), kBlock);
  ErrorCode code = CodeOf([&] {
    // More than enough to reach the third write-out, due at 196,608 bytes, which is the 197th
    // statement counting the 66 above. Only 1000 bytes of room are left for it.
    for (int i = 0; i < 200; ++i) writer.Print({T(line)});
  });
  EXPECT_EQ(code, ErrorCode::DiskFull);
  EXPECT_EQ(writer.platform.FileBytes("C:\\WORK\\OUT.LST")->size(), 2 * kBlock + 1000);  // what fit of the third
}

TEST(ChannelOutput, ShortWriteOnASystemDeviceIs57AndCloses) {
  Writer writer;
  writer.platform.AddCharacterDevice("C:\\WORK\\SLOW", {"", false, 2});
  writer.channels.OpenChannel("slow", 2, OpenMode::Output);
  // The device accepts 2 of the 8 bytes offered. A short count gives DeviceIoError here, where a
  // disk file gives DiskFull, but the channel is closed in both cases.
  EXPECT_EQ(CodeOf([&] { writer.Print({T("abcdef")}); }), ErrorCode::DeviceIoError);
  EXPECT_EQ(writer.channels.FirstOpenChannel(), 0);
  EXPECT_EQ(writer.platform.DeviceOutput("C:\\WORK\\SLOW"), "ab");
}

// Each step of closing a disk file (the last write-out, the seek to its
// end, the close itself) may fail or be ended by the break key: either way
// the channel and its file are released, and closing again does nothing.
TEST(ChannelOutput, FailingOrBrokenCloseStillReleasesTheChannel) {
  // Must list the calls in the order the close makes them, because the index is used to pick the
  // call that fails.
  const std::vector<std::string> steps = {"Write", "SeekToEnd", "Close"};
  for (std::size_t step = 0; step < steps.size(); ++step) {
    for (Condition condition : {Condition::WriteFault, Condition::Interrupted}) {
      Writer writer;
      writer.channels.OpenChannel("out.lst", 2, OpenMode::Output);
      // Stays in the buffer, so the close has something to write and its first call is the Write.
      writer.Print({T("abc")});
      // Calls are numbered from 1: the next call is CallCount() + 1, and step moves on from there
      // to the seek or the close.
      const long failing = writer.files.CallCount() + 1 + static_cast<long>(step);
      writer.files.FailCall(failing, condition);
      bool broken = false;
      ErrorCode code = ErrorCode::None;
      try {
        code = CodeOf([&] { writer.channels.CloseChannel(2); });
      } catch (const BreakDuringListing&) {
        broken = true;
      }
      const std::string what = steps[step] + " " + ConditionName(condition);
      // Proves that the call made to fail was the step named. The log is indexed from 0, hence the
      // - 1.
      ASSERT_EQ(writer.files.CallLog().at(failing - 1), steps[step]);
      EXPECT_EQ(broken, condition == Condition::Interrupted) << what;
      EXPECT_EQ(code, broken ? ErrorCode::None : ErrorCode::DeviceFault) << what;
      EXPECT_EQ(writer.channels.FirstOpenChannel(), 0) << what;
      EXPECT_EQ(writer.platform.OpenFileCount(), 0) << what;
      // The failed close has already released the channel, so a second one finds nothing to do and
      // reports no error.
      EXPECT_EQ(CodeOf([&] { writer.channels.CloseChannel(2); }), ErrorCode::None) << what;
    }
  }
}

}  // namespace
}  // namespace tav::test
