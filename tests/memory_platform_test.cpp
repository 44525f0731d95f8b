// The in-memory platform's own trickier behaviour: the screen model, fault
// injection and the DOS answers to opening and creating files.
#include "support/memory_platform.h"
#include "support/dos_file_name.h"
#include "support/faulty_file_system.h"
#include "support/opened_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

// What opens printer port n, with nothing else asked.
PrintRequest PortRequest(int port) {
  PrintRequest request;
  request.port = port;
  return request;
}

// --- Screen model ------------------------------------------------------------

TEST(MemoryScreenModelTest, FullRowAndLineEndTakeOneRowAndLongerTextWraps) {
  ScreenModel screen;
  screen.Write(std::string(80, 'a'));
  // Wrapping waits for the next character: after the 80th the cursor stands at column 81 of row 1,
  // so the CR that follows moves to row 2 and leaves no empty row.
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 81);
  screen.Write("\r");
  // Eighty of these fill row 2; only the 81st wraps, which leaves the cursor at column 2 of row 3.
  screen.Write(std::string(81, 'b'));
  EXPECT_EQ(screen.RowText(1), std::string(80, 'a'));
  EXPECT_EQ(screen.RowText(2), std::string(80, 'b'));
  EXPECT_EQ(screen.RowText(3), "b");
  // Row keeps the padding to the full width, where RowText drops the trailing blanks.
  EXPECT_EQ(screen.Row(3).size(), 80u);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 2);
}

TEST(MemoryScreenModelTest, BottomRowScrollsUp) {
  ScreenModel screen;
  for (int line = 1; line <= 26; ++line) screen.Write("line " + std::to_string(line) + "\n");
  EXPECT_EQ(screen.RowText(1), "line 3");
  EXPECT_EQ(screen.RowText(24), "line 26");
  EXPECT_EQ(screen.RowText(25), "");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(MemoryScreenModelTest, ControlCodesMoveBeepOrShowAsGlyphs) {
  ScreenModel screen;
  // The tab moves from column 3 to the stop at column 9; the two bells count as beeps and take no
  // cell.
  screen.Write("ab\tc\x07\x07");
  EXPECT_EQ(screen.RowText(1), "ab      c");
  EXPECT_EQ(screen.Beeps(), 2);
  // Home puts X over a, right steps over b, Y lands on column 3, and two steps left put Z over b.
  // The c at column 9 stays, since cursor moves erase nothing.
  screen.Write("\x0b" "X\x1c" "Y\x1d\x1dZ");  // home, right, left twice
  EXPECT_EQ(screen.RowText(1), "XZY     c");
  // From column 3 of row 1, up does nothing and the third left stops at column 1; two steps down
  // then put q at the start of row 3.
  screen.Write("\x1e\x1d\x1d\x1d\x1f\x1fq");  // up and left stop at the edge
  EXPECT_EQ(screen.RowText(3), "q");
  // Backspace and escape have no action in this model: each fills a cell like a printable byte, so
  // the cursor goes on to column 5.
  screen.Write("\x08\x1b\xc9");
  EXPECT_EQ(screen.RowText(3), "q\x08\x1b\xc9");
  // The dashes end at column 76, and the tab from 77 goes to 81, the same waiting place as after a
  // full row, without wrapping.
  screen.Write(std::string(72, '-') + "\t");
  EXPECT_EQ(screen.CursorColumn(), 81);
  screen.Write("\x0c");
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.RowText(3), "");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

// --- Fault injection -----------------------------------------------------------

class FaultyFileSystemTest : public ::testing::Test {
 protected:
  // The returned Condition does not tell whether the whole text was taken, because a short write
  // also gives Ok; check written beside it.
  Condition WriteText(OutputFile& file, const std::string& text, std::size_t& written) {
    return file.Write(text.data(), text.size(), written);
  }
  // A new disk file, or an existing one opened for writing.
  OpenedForWriting Create(const std::string& path) {
    // This makes one counted call, so the first write after it is call 2. The bytes of an existing
    // file stay, as nothing here truncates it.
    OpenedForWriting opened;
    bool existed = true;
    EXPECT_EQ(files.OpenForWriting(TypedAs(path), opened, existed), Condition::Ok);
    EXPECT_NE(RegularOf(opened), nullptr) << path;
    return opened;
  }

  // Must stay declared before files, which is built over it: members are constructed in order of
  // declaration and destroyed in reverse.
  MemoryPlatform platform;
  FaultyFileSystem files{platform};
  std::size_t written = 0;
};

TEST_F(FaultyFileSystemTest, CountsCallsAndFailsTheNthWithoutEffectButAFailingCloseReleases) {
  platform.AddFile("C:\\OUT.TXT", "old");
  // Calls count from 1 across all methods: the open is 1, Truncate 2, the write 3 and the first
  // Close 4.
  files.FailCall(3, Condition::WriteFault);
  files.FailCall(4, Condition::GeneralFailure);
  OpenedForWriting opened;
  bool existed = false;
  ASSERT_EQ(files.OpenForWriting(TypedAs("C:\\OUT.TXT"), opened, existed), Condition::Ok);
  EXPECT_TRUE(existed);
  RegularOutputFile* file = RegularOf(opened);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Truncate(), Condition::Ok);
  EXPECT_EQ(WriteText(*file, "new", written), Condition::WriteFault);
  EXPECT_EQ(written, 0u);
  // Empty rather than "old" because Truncate had already taken effect; the failed write added
  // nothing.
  EXPECT_EQ(platform.FileBytes("C:\\OUT.TXT"), "");
  EXPECT_EQ(file->Close(), Condition::GeneralFailure);
  // The failing Close has still released the file, so a caller must not try again: a second Close
  // meets an invalid handle, though it is counted and logged like any other call.
  EXPECT_EQ(platform.OpenFileCount(), 0);
  EXPECT_EQ(file->Close(), Condition::InvalidHandle);
  EXPECT_EQ(files.CallLog(),
            (std::vector<std::string>{"OpenForWriting", "Truncate", "Write", "Close", "Close"}));
}

TEST_F(FaultyFileSystemTest, ShortWriteAtCallTakesOnlyTheGivenBytes) {
  // Call 3 is the second write, after the open and "abc"; it takes "de" out of "defg".
  files.ShortWriteAtCall(3, 2);
  OpenedForWriting opened = Create("C:\\OUT.TXT");
  RegularOutputFile* file = RegularOf(opened);
  EXPECT_EQ(WriteText(*file, "abc", written), Condition::Ok);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(WriteText(*file, "defg", written), Condition::Ok);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(platform.FileBytes("C:\\OUT.TXT"), "abcde");
}

TEST_F(FaultyFileSystemTest, FailWriteAtByteCountsBytesOfAllFilesAndKeepsFailing) {
  platform.InstallPrinter(1);
  // Bytes count from 1 over the file and the printer together: "abc" is 1 to 3, "d" and "e" are 4
  // and 5, and "f" is the sixth, which fails.
  files.FailWriteAtByte(6, Condition::OutOfPaper);
  OpenedForWriting opened = Create("C:\\OUT.TXT");
  RegularOutputFile* file = RegularOf(opened);
  std::unique_ptr<PrinterFile> printer;
  ASSERT_EQ(files.OpenPrinter(PortRequest(1), printer), Condition::Ok);
  EXPECT_EQ(WriteText(*file, "abc", written), Condition::Ok);
  EXPECT_EQ(WriteText(*printer, "defg", written), Condition::OutOfPaper);
  EXPECT_EQ(written, 2u);
  // The failed byte was not counted, so "h" is again the sixth and fails too.
  EXPECT_EQ(WriteText(*printer, "h", written), Condition::OutOfPaper);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(platform.FileBytes("C:\\OUT.TXT"), "abc");
  EXPECT_EQ(platform.PrinterBytes(1), "de");
  EXPECT_EQ(files.BytesWritten(), 5u);
}

// A disk that fills takes what fits, and a byte cut beyond that never
// comes into play.
TEST_F(FaultyFileSystemTest, ShortWriteAtByteAndDiskCapacityReturnOkWithFewerBytes) {
  platform.AddFile("C:\\IN.BAS", "12345");
  // The capacity includes what the disk already holds: the 5 bytes of IN.BAS leave 4, which "ab"
  // and the first half of "cdef" use up.
  platform.SetDiskCapacity(9);
  files.ShortWriteAtByte(7);
  OpenedForWriting opened = Create("C:\\OUT.TXT");
  RegularOutputFile* file = RegularOf(opened);
  EXPECT_EQ(WriteText(*file, "ab", written), Condition::Ok);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(WriteText(*file, "cdef", written), Condition::Ok);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(platform.FileBytes("C:\\OUT.TXT"), "abcd");
  OpenedForWriting other = Create("C:\\OTHER.TXT");
  // The disk is full for every file on it, yet the answer is still Ok, with 0 bytes written.
  EXPECT_EQ(WriteText(*RegularOf(other), "xyz", written), Condition::Ok);
  EXPECT_EQ(written, 0u);
}

// --- Files, devices and the console ----------------------------------------------

TEST(MemoryPlatformFileTest, OpenAndCreateAnswerAsDos) {
  MemoryPlatform platform;
  platform.AddFile("C:\\WORK\\PROG.BAS", "10 END\r\n");
  platform.AddFile("C:\\WORK\\RO.TXT", "");
  platform.SetReadOnly("C:\\WORK\\RO.TXT");
  platform.AddFile("C:\\WORK\\BUSY.TXT", "");
  platform.SetLocked("C:\\WORK\\BUSY.TXT");
  platform.AddDirectory("C:\\FULL");
  platform.SetDirectoryFull("C:\\FULL");
  OpenedForReading read;
  OpenedForWriting file;
  bool existed = false;
  EXPECT_EQ(platform.OpenForReading(TypedAs("C:\\WORK\\NONE.BAS"), read), Condition::FileNotFound);
  EXPECT_EQ(platform.OpenForReading(TypedAs("C:\\NONE\\PROG.BAS"), read), Condition::PathNotFound);
  // A file used as a directory makes the path wrong, not the file missing.
  EXPECT_EQ(platform.OpenForReading(TypedAs("C:\\WORK\\PROG.BAS\\X"), read), Condition::PathNotFound);
  EXPECT_EQ(platform.OpenForReading(TypedAs("C:\\WORK"), read), Condition::AccessDenied);
  EXPECT_EQ(platform.OpenForWriting(TypedAs("C:\\WORK\\RO.TXT"), file, existed), Condition::AccessDenied);
  EXPECT_EQ(platform.OpenForReading(TypedAs("C:\\WORK\\BUSY.TXT"), read), Condition::SharingViolation);
  // The first string is the DOS path that is looked up, the second the name as typed, which
  // CreatedName gives back for a new file.
  EXPECT_EQ(platform.OpenForWriting({"C:\\NONE\\A.TXT", "a.txt"}, file, existed), Condition::PathNotFound);
  EXPECT_EQ(platform.OpenForWriting({"C:\\FULL\\A.TXT", "a.txt"}, file, existed), Condition::DirectoryFull);
  EXPECT_EQ(platform.OpenFileCount(), 0);

  ASSERT_EQ(platform.OpenForWriting({"C:\\WORK\\NEW.TXT", "New.txt"}, file, existed), Condition::Ok);
  EXPECT_FALSE(existed);
  EXPECT_EQ(platform.CreatedName("C:\\WORK\\NEW.TXT"), "New.txt");
  ASSERT_NE(RegularOf(file), nullptr);
  ASSERT_EQ(RegularOf(file)->Close(), Condition::Ok);
  ASSERT_EQ(platform.OpenForWriting({"C:\\WORK\\PROG.BAS", "prog.bas"}, file, existed), Condition::Ok);
  EXPECT_TRUE(existed);
  // Opening for writing leaves the old bytes in place until Truncate. The lookup ignores case and
  // takes either slash.
  EXPECT_EQ(platform.FileBytes("c:/work/prog.bas"), "10 END\r\n");
  ASSERT_EQ(RegularOf(file)->Truncate(), Condition::Ok);
  EXPECT_EQ(platform.FileBytes("c:/work/prog.bas"), "");
  // A created name is recorded only when the open makes the file, and this one existed.
  EXPECT_EQ(platform.CreatedName("C:\\WORK\\PROG.BAS"), std::nullopt);
}

TEST(MemoryPlatformFileTest, LinkSharesIdentityAndReservedNamesOpenDevicesAnywhere) {
  MemoryPlatform platform;
  platform.AddFile("C:\\PROG.BAS", "x");
  platform.AddLink("C:\\SUB\\ALIAS.BAS", "C:\\PROG.BAS");
  platform.AddCharacterDevice("NUL", {.input = "", .refuses_raw_mode = true, .max_write = 0});
  OpenedForReading first;
  OpenedForReading second;
  OpenedForWriting device;
  bool existed = false;
  ASSERT_EQ(platform.OpenForReading(TypedAs("C:\\PROG.BAS"), first), Condition::Ok);
  ASSERT_EQ(platform.OpenForReading(TypedAs("C:\\SUB\\ALIAS.BAS"), second), Condition::Ok);
  EXPECT_TRUE(first.identity.has_value());
  EXPECT_EQ(first.identity, second.identity);
  // The directory C:\ANY was never added: a reserved name reaches its device whatever the
  // directory and extension.
  ASSERT_EQ(platform.OpenForWriting(TypedAs("C:\\ANY\\NUL.TXT"), device, existed), Condition::Ok);
  ASSERT_NE(DeviceOf(device), nullptr);
  // A device has no identity, so it cannot be matched with a file the way the link is matched
  // above.
  EXPECT_EQ(device.identity, std::nullopt);
  EXPECT_EQ(DeviceOf(device)->SetRawMode(), Condition::AccessDenied);
  std::unique_ptr<PrinterFile> printer;
  EXPECT_EQ(platform.OpenPrinter(PortRequest(1), printer), Condition::UnitUnknown);
  EXPECT_EQ(platform.PrinterPortAddress(1), 0);
  platform.SetNetworkPrinter(2);
  // A network printer is refused by the ordinary open and must go through OpenPrinter, which
  // leaves it in raw mode without a call to SetRawMode.
  EXPECT_EQ(platform.OpenForWriting(TypedAs("C:\\X\\LPT2"), device, existed), Condition::AccessDenied);
  ASSERT_EQ(platform.OpenPrinter(PortRequest(2), printer), Condition::Ok);
  EXPECT_TRUE(printer->IsNetworkPrinter());
  EXPECT_TRUE(platform.DeviceInRawMode("LPT2"));
  EXPECT_EQ(platform.PrinterPortAddress(2), 0);
}

TEST(MemoryPlatformConsoleTest, RedirectedOutputTurnsLineEndsIntoCrLfAndKeepsTheScreen) {
  MemoryPlatform platform;
  platform.Write("A\r", 2);
  // Before redirection RawWrite reaches both the screen, as a beep, and the captured output,
  // whereas the "A" from Write shows on the screen alone.
  platform.RawWrite("\x07", 1);
  EXPECT_EQ(platform.ScreenShown().Beeps(), 1);
  platform.SetStandardOutputRedirected(true);
  platform.Write("B\rC\n", 4);
  platform.ShowProgressLine("S\r\n", 3);
  platform.DirectWrite("D\r", 2);
  // Write alone expands a lone CR or LF: the CR after D stays single. The literal is split after
  // the bell because B is a hex digit and would join the escape.
  EXPECT_EQ(platform.StandardOutput(), "\x07" "B\r\nC\r\nS\r\nD\r");
  EXPECT_EQ(platform.ScreenShown().RowText(1), "A");
  EXPECT_EQ(platform.ScreenShown().CursorRow(), 2);
  EXPECT_EQ(platform.Column(), 0);
}

TEST(MemoryPlatformConsoleTest, DiscardDropsTypeAheadButNotTheKeysTypedLater) {
  MemoryPlatform platform;
  platform.QueueTypeAhead({Key{KeyKind::Char, 'x'}});
  // TypeText stands for keys pressed after the discard, so y survives although it is queued before
  // the call.
  platform.TypeText("y");
  platform.DiscardTypeAhead();
  EXPECT_EQ(platform.ReadKey().ch, 'y');
  EXPECT_EQ(platform.ReadKey().kind, KeyKind::EndOfInput);
  EXPECT_EQ(platform.DiscardTypeAheadCount(), 1);
}

}  // namespace
}  // namespace tav::test
