// Opening channels: path normalisation, device names and their modes, the
// same-file test, and the codes of failing opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/normalize_path.h"
#include "channels/print_statement.h"
#include "channels/serial_options.h"
#include "support/failure_code.h"
#include "support/faulty_file_system.h"
#include "support/memory_platform.h"

namespace tav::test {
namespace {

// Each name is resolved on a fresh platform whose current directory is C:\WORK\SUB. A row gives
// either the DOS path that must come out or the code of the failure that must be thrown instead.
TEST(NormalizePath, CanonicalPaths) {
  struct Case {
    std::string name;
    std::string path;  // empty: the code below
    ErrorCode code;
  };
  const std::string long_name(126, 'A');
  // The rows without a final point show the 8.3 cut: in "ABCDEFGHIJ" the ninth character opens an
  // extension, which gives ABCDEFGH.IJ, and "listing.text" loses the fourth letter of its
  // extension. An extension opened that way counts as one, so "ABCDEFGHIJ.BAS" is refused as
  // "a.b.c" is. Going up is allowed as far as the root: ".." gives C:\WORK, but "..\..\.." has
  // only two folders to leave.
  const std::vector<Case> cases = {
      {"prog.bas", "C:\\WORK\\SUB\\PROG.BAS", ErrorCode::None},
      {"C:PROG.BAS", "C:\\WORK\\SUB\\PROG.BAS", ErrorCode::None},
      {"c:\\x\\y.z", "C:\\X\\Y.Z", ErrorCode::None},
      {"/x/y", "C:\\X\\Y", ErrorCode::None},
      {"..\\prog", "C:\\WORK\\PROG", ErrorCode::None},
      {".\\a\\..\\b", "C:\\WORK\\SUB\\B", ErrorCode::None},
      {"ABCDEFGHIJ", "C:\\WORK\\SUB\\ABCDEFGH.IJ", ErrorCode::None},
      {"listing.text", "C:\\WORK\\SUB\\LISTING.TEX", ErrorCode::None},
      {"noext.", "C:\\WORK\\SUB\\NOEXT", ErrorCode::None},  // a final point: no extension
      {"ABCDEFGH.", "C:\\WORK\\SUB\\ABCDEFGH", ErrorCode::None},
      {"sub.\\prog.", "C:\\WORK\\SUB\\SUB\\PROG", ErrorCode::None},
      {".", "C:\\WORK\\SUB", ErrorCode::None},
      {"..", "C:\\WORK", ErrorCode::None},
      {"a..", "", ErrorCode::BadFileName},
      {"ABCDEFGHIJ.", "", ErrorCode::BadFileName},  // the ninth character opened the extension
      {"ABCDEFGHIJ.BAS", "", ErrorCode::BadFileName},
      {"a.b.c", "", ErrorCode::BadFileName},
      {".hidden", "", ErrorCode::BadFileName},
      {"..x", "", ErrorCode::BadFileName},
      {"\\..", "", ErrorCode::BadFileName},
      {"..\\..\\..", "", ErrorCode::BadFileName},
      {"LPT4:", "", ErrorCode::BadFileName},
      {"a+b", "", ErrorCode::BadFileName},
      {"a,b", "", ErrorCode::BadFileName},
      {"a*", "", ErrorCode::BadFileName},
      {"a?", "", ErrorCode::BadFileName},
      {"a|b", "", ErrorCode::BadFileName},
      {std::string("a\tb"), "", ErrorCode::BadFileName},
      {"D:PROG.BAS", "", ErrorCode::DeviceUnavailable},
      {"\\" + std::string(8, 'A') + "\\" + long_name.substr(0, 8), "C:\\AAAAAAAA\\AAAAAAAA", ErrorCode::None},
  };
  for (const Case& c : cases) {
    MemoryPlatform platform;
    platform.SetCurrentDirectory("WORK\\SUB");
    try {
      EXPECT_EQ(NormalizePath(c.name, platform).dos_path, c.path) << c.name;
      // Reached only when nothing was thrown, so a row that expects a failure code fails here if
      // the name is accepted.
      EXPECT_EQ(c.code, ErrorCode::None) << c.name;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, c.code) << c.name;
    }
  }
}

// The folders that came from the typed name keep their spelling; those of
// the current directory and the last component are not among them.
TEST(NormalizePath, TypedFoldersAreTheTypedFoldersThatStayInThePath) {
  struct Case {
    std::string name;
    std::vector<std::string> folders;
  };
  // In "..\Other\x" the ".." takes SUB off the current directory, Other stays and x is the last
  // component, so only Other is left. In "sub\x\.." the ".." takes x back and sub becomes the last
  // component, so the list is empty. "Work.\x" loses its final point but keeps its small letters.
  const std::vector<Case> cases = {
      {"prog.bas", {}},
      {"Src\\Lib/x.bas", {"Src", "Lib"}},
      {"..\\Other\\x", {"Other"}},
      {"a\\..\\Docs\\.\\x", {"Docs"}},
      {"sub\\x\\..", {}},
      {"c:\\Home\\Ann\\x", {"Home", "Ann"}},
      {"..\\..\\x", {}},
      {"Work.\\x", {"Work"}},
  };
  for (const Case& c : cases) {
    MemoryPlatform platform;
    platform.SetCurrentDirectory("WORK\\SUB");
    EXPECT_EQ(NormalizePath(c.name, platform).typed_folders, c.folders) << c.name;
  }
}

// A current directory far longer than 64 characters must not by itself make a relative name too
// long: the length test adds at most 64 for it, while the parts of the name count in full.
TEST(NormalizePath, LengthLimitCountsTheWorkingDirectoryAsAtMost64) {
  MemoryPlatform platform;
  std::string deep;
  for (int i = 0; i < 20; ++i) deep += (i ? "\\" : "") + std::string("DIRECTOR.IES");  // 259 characters
  platform.SetCurrentDirectory(deep);
  // Six names of eight characters and the five backslashes between them: 6 * 8 + 5 = 53.
  std::string name = std::string(8, 'N') + "\\" + std::string(8, 'N') + "\\" + std::string(8, 'N') + "\\" +
                     std::string(8, 'N') + "\\" + std::string(8, 'N') + "\\" + std::string(8, 'N');  // 53
  EXPECT_EQ(CodeOf([&] { NormalizePath(name, platform); }), ErrorCode::None);  // 3 + 64 + 1 + 53 = 121
  // One more part adds nine characters, 121 + 9 = 130, and is refused. Together with the line
  // above, this places the longest path allowed somewhere from 121 to 129 characters.
  EXPECT_EQ(CodeOf([&] { NormalizePath(name + "\\NNNNNNNN", platform); }), ErrorCode::BadFileName);  // 130
  // A path from the root takes nothing from the current directory, so here the name's own parts
  // alone go past the limit.
  std::string absolute;
  for (int i = 0; i < 15; ++i) absolute += "\\AAAAAAAA";  // 3 + 15 * 9 - 1 = 137 characters
  EXPECT_EQ(CodeOf([&] { NormalizePath(absolute, platform); }), ErrorCode::BadFileName);
}

// A relative name needs the current directory and fails when it can't be read. A name that starts
// at the root doesn't depend on it and must still be accepted on the same platform.
TEST(NormalizePath, UnreadableWorkingDirectoryIs68) {
  MemoryPlatform platform;
  platform.SetCurrentDirectoryUnreadable();
  EXPECT_EQ(CodeOf([&] { NormalizePath("prog.bas", platform); }), ErrorCode::DeviceUnavailable);
  EXPECT_EQ(CodeOf([&] { NormalizePath("\\prog.bas", platform); }), ErrorCode::None);
}

// A name from the command line is a host path: its DOS path is the current
// folder and its parts as given ("." left out, ".." kept for the host to
// walk), whatever the DOS rules would make of it.
TEST(NormalizePath, CommandLineNamesAreHostPaths) {
  struct Case {
    std::string given;  // as the shell gave it
    std::string path;
  };
  // Several of these would fail or change under the DOS rules tested above: "con.tar.gz" has two
  // points, "D:LONG_NAME.TXT" would name another drive, and "listing_2025" has more than eight
  // characters. Here letter case and length are kept, "D:" is plain text in a name, a doubled
  // slash counts as one, and a leading slash replaces the current folder.
  const std::vector<Case> cases = {
      {"prog.bas", "C:\\WORK\\SUB\\prog.bas"},
      {"listing_2025", "C:\\WORK\\SUB\\listing_2025"},
      {"My Listing.txt", "C:\\WORK\\SUB\\My Listing.txt"},
      {"./a/../b/Long_Name.txt", "C:\\WORK\\SUB\\a\\..\\b\\Long_Name.txt"},
      {"/tmp//Long_Name.txt", "C:\\tmp\\Long_Name.txt"},
      {"con.tar.gz", "C:\\WORK\\SUB\\con.tar.gz"},
      {"D:LONG_NAME.TXT", "C:\\WORK\\SUB\\D:LONG_NAME.TXT"},
  };
  for (const Case& c : cases) {
    MemoryPlatform platform;
    platform.SetCurrentDirectory("WORK\\SUB");
    DosFileName name = HostPathName(c.given, platform);
    EXPECT_EQ(name.dos_path, c.path) << c.given;
    // The host path stays exactly the word given, including the "./" and the doubled slash that
    // the DOS path leaves out.
    EXPECT_EQ(name.host_path, c.given) << c.given;
  }
}

// A channel table over a memory platform, with a file system between them that can be told to fail
// a chosen call. The members depend on their order: files is built from platform and channels from
// both, and they are destroyed in reverse, so the channels go while the platform still exists.
struct Opener {
  MemoryPlatform platform;
  FaultyFileSystem files{platform};
  ChannelTable channels{files, platform};
  // Only printer port 1 is installed, so in the tests "lpt1:" can be opened, while "lpt2:" is a
  // valid name for a port that isn't there.
  Opener() {
    platform.SetCurrentDirectory("WORK");
    platform.AddFile("C:\\WORK\\PROG.BAS", "x\r\n");
    platform.InstallPrinter(1);
  }
  // Turns the outcome of an open into a code, ErrorCode::None when it succeeds. No origin is
  // passed, so tests of command-line words call OpenChannel themselves. Channel 2 as the default
  // leaves channel 1 for a test that needs a second file open.
  ErrorCode Open(const std::string& name, OpenMode mode, int channel = 2) {
    return CodeOf([&] { channels.OpenChannel(name, channel, mode); });
  }
};

TEST(ChannelOpening, DeviceNamesAndModes) {
  struct Case {
    std::string name;
    OpenMode mode;
    ErrorCode code;
  };
  // A name that can't be a device and a device that is absent give different codes: "LPT4:" is a
  // bad file name, "lpt2:" is unavailable. Blanks around the option and after the colon are
  // ignored, but an option other than BIN is refused. A device opened in a direction it doesn't
  // have is a bad file mode, whereas "PIPE:" gives the same code in both directions.
  const std::vector<Case> cases = {
      {"lpt1:", OpenMode::Output, ErrorCode::None},           {"LPT1:", OpenMode::Output, ErrorCode::None},
      {"Lpt1: ", OpenMode::Output, ErrorCode::None},          {"lpt1:bin", OpenMode::Output, ErrorCode::None},
      {"LPT1: Bin ", OpenMode::Output, ErrorCode::None},      {"lpt1:x", OpenMode::Output, ErrorCode::BadFileName},
      {"LPT4:", OpenMode::Output, ErrorCode::BadFileName},    {"lpt2:", OpenMode::Output, ErrorCode::DeviceUnavailable},
      {"PIPE:", OpenMode::Output, ErrorCode::FeatureRemoved}, {"pipe:", OpenMode::Input, ErrorCode::FeatureRemoved},
      {"KYBD:", OpenMode::Output, ErrorCode::BadFileMode},    {"KYBD:", OpenMode::Input, ErrorCode::None},
      {"SCRN:", OpenMode::Input, ErrorCode::BadFileMode},     {"CONS:", OpenMode::Input, ErrorCode::BadFileMode},
      {"LPT1:", OpenMode::Input, ErrorCode::BadFileMode},     {"SCRN:", OpenMode::Output, ErrorCode::None},
      {"cons:", OpenMode::Output, ErrorCode::None},           {"COM1:", OpenMode::Output, ErrorCode::DeviceUnavailable},
      {"", OpenMode::Output, ErrorCode::BadFileNameOrNumber},
  };
  for (const Case& c : cases) {
    // A new table for each row, since a successful open leaves channel 2 in use and the next row
    // would then meet FileAlreadyOpen.
    Opener opener;
    EXPECT_EQ(opener.Open(c.name, c.mode), c.code) << c.name;
  }
}

// What the run learns of a name before it opens it comes from its kind:
// whether it is a printer (a job per listing, raw allowed), a standard
// stream, a file-system name; and the name failures show.
TEST(NameKinds, FactsAndShownNames) {
  struct Case {
    std::string name;
    NameOrigin origin;
    OpenMode mode;
    std::string shown;
    bool printer;
    bool standard_stream;
    bool file_system_name;
  };
  // The origin decides as much as the text: "-" is a stream only on the command line and a file
  // name at a prompt. The shown name drops a colon that ends a device name, so "lpt2:" shows as
  // "lpt2", but "LPT1:bin" stays whole, and so does a queue's name. Without its colon "lpt1" is a
  // file-system name, and for a serial port or the keyboard none of the three facts holds.
  const std::vector<Case> cases = {
      {"-", NameOrigin::CommandLine, OpenMode::Output, "standard output", false, true, false},
      {"-", NameOrigin::CommandLine, OpenMode::Input, "standard input", false, true, false},
      {"-", NameOrigin::Prompt, OpenMode::Output, "-", false, false, true},
      {"lpt2:", NameOrigin::CommandLine, OpenMode::Output, "lpt2", true, false, false},
      {"LPT1:bin", NameOrigin::Prompt, OpenMode::Output, "LPT1:bin", true, false, false},
      {"LPT1:", NameOrigin::Queue, OpenMode::Output, "LPT1:", true, false, false},  // a queue so named
      {"scrn:", NameOrigin::CommandLine, OpenMode::Output, "scrn", false, true, false},
      {"Cons:", NameOrigin::Prompt, OpenMode::Output, "Cons", false, true, false},
      {"com1:9600", NameOrigin::CommandLine, OpenMode::Output, "com1:9600", false, false, false},
      {"kybd:", NameOrigin::CommandLine, OpenMode::Input, "kybd", false, false, false},
      {"lpt1", NameOrigin::CommandLine, OpenMode::Output, "lpt1", false, false, true},
      {"LPT4:", NameOrigin::Prompt, OpenMode::Output, "LPT4:", false, false, true},
      {"PRN", NameOrigin::Prompt, OpenMode::Output, "PRN", false, false, true},
  };
  for (const Case& c : cases) {
    // No platform is passed in, so the facts come from the name, its origin and the mode alone:
    // "lpt2:" is a printer here although no port is installed.
    const NameDescription described = DescribeName(c.name, {c.origin}, c.mode);
    EXPECT_EQ(described.shown, c.shown) << c.name;
    EXPECT_EQ(described.facts.printer, c.printer) << c.name;
    EXPECT_EQ(described.facts.standard_stream, c.standard_stream) << c.name;
    EXPECT_EQ(described.facts.file_system_name, c.file_system_name) << c.name;
  }
}

// Neither the end test nor reading a line works on these devices, not even on the keyboard, which
// is open for input. "CONS:" gives a code of its own, BadFileMode, where the others give
// IllegalFunctionCall.
TEST(ChannelOpening, EndTestOnDevices) {
  struct Case {
    std::string name;
    OpenMode mode;
    ErrorCode code;
  };
  for (const Case& c : {Case{"KYBD:", OpenMode::Input, ErrorCode::IllegalFunctionCall},
                        Case{"SCRN:", OpenMode::Output, ErrorCode::IllegalFunctionCall},
                        Case{"LPT1:", OpenMode::Output, ErrorCode::IllegalFunctionCall},
                        Case{"CONS:", OpenMode::Output, ErrorCode::BadFileMode}}) {
    Opener opener;
    ASSERT_EQ(opener.Open(c.name, c.mode, 1), ErrorCode::None);
    EXPECT_EQ(CodeOf([&] { opener.channels.AtEnd(1); }), c.code) << c.name;
    // Asked of the same channel after AtEnd has failed on it, and the code must be the same.
    EXPECT_EQ(CodeOf([&] { opener.channels.NextLine(1); }), c.code) << c.name;
  }
}

// Channels run from 1 to 255. The tests at the end fix the order of the checks when both the
// number and the name are wrong: above 255 the number is reported, at 0 the name.
TEST(ChannelOpening, ChannelNumbers) {
  Opener opener;
  EXPECT_EQ(opener.Open("prog.bas", OpenMode::Input, 0), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(opener.Open("prog.bas", OpenMode::Input, 256), ErrorCode::BadFileNameOrNumber);
  EXPECT_EQ(opener.Open("prog.bas", OpenMode::Input, 255), ErrorCode::None);
  // The code comes from the channel being in use, not from the file, because the same file may be
  // open for input on two channels.
  EXPECT_EQ(opener.Open("prog.bas", OpenMode::Input, 255), ErrorCode::FileAlreadyOpen);
  EXPECT_EQ(opener.Open("bad|name", OpenMode::Input, 256),
            ErrorCode::BadFileNameOrNumber);                                       // the number is checked first
  EXPECT_EQ(opener.Open("bad|name", OpenMode::Input, 0), ErrorCode::BadFileName);  // the name before channel 0
}

// Files are compared by what they are, not by how they are spelled: a drive prefix, a path from
// the root and a link all lead to the file open on channel 1. Two readers may share a file, but a
// writer shares it with nobody, whichever of the two came first.
TEST(ChannelOpening, SameFileTwice) {
  Opener opener;
  opener.platform.AddLink("C:\\WORK\\ALIAS.BAS", "C:\\WORK\\PROG.BAS");
  ASSERT_EQ(opener.Open("prog.bas", OpenMode::Input, 1), ErrorCode::None);
  EXPECT_EQ(opener.Open("C:PROG.BAS", OpenMode::Output), ErrorCode::FileAlreadyOpen);
  EXPECT_EQ(opener.Open("\\work\\prog.bas", OpenMode::Output), ErrorCode::FileAlreadyOpen);
  EXPECT_EQ(opener.Open("alias.bas", OpenMode::Output), ErrorCode::FileAlreadyOpen);  // another name of the same file
  // The three refused opens for output must not have emptied the file: the test for the same file
  // has to come before anything that truncates it.
  EXPECT_EQ(opener.platform.FileBytes("C:\\WORK\\PROG.BAS"), "x\r\n");
  EXPECT_EQ(opener.Open("prog.bas", OpenMode::Input, 3), ErrorCode::None);  // input twice is allowed
  // Uses channel 2, which the refused opens above must have left free.
  EXPECT_EQ(opener.Open("other.lst", OpenMode::Output), ErrorCode::None);
  EXPECT_EQ(opener.Open("other.lst", OpenMode::Input, 4), ErrorCode::FileAlreadyOpen);  // open for writing elsewhere
}

// A word of the command line is a host path: one that names no entry is,
// as a source, not found, and in a missing folder a path not found; as a
// destination it is created, also under a reserved name, which is a plain
// file there, while one that ends in '/' is a bad name. Two spellings of
// one host path are the same file.
TEST(ChannelOpening, CommandLineWordsAreHostPaths) {
  Opener opener;
  // Opens a name as a command-line word, which Opener::Open doesn't do because it passes no
  // origin.
  auto open_word = [&](const std::string& word, OpenMode mode, int channel) {
    return CodeOf([&] { opener.channels.OpenChannel(word, channel, mode, {NameOrigin::CommandLine}); });
  };
  EXPECT_EQ(open_word("no_such_long_name.bas", OpenMode::Input, 1), ErrorCode::FileNotFound);
  EXPECT_EQ(open_word("no_such_folder/long_name.bas", OpenMode::Input, 1), ErrorCode::PathNotFound);
  opener.platform.AddFile("C:\\WORK\\MY_LONG_PROGRAM.BAS", "x\r\n");
  ASSERT_EQ(open_word("my_long_program.bas", OpenMode::Input, 1), ErrorCode::None);
  // Channel 1 still holds the file, so the leading "./" must not hide that both words lead to it.
  EXPECT_EQ(open_word("./my_long_program.bas", OpenMode::Output, 2), ErrorCode::FileAlreadyOpen);
  EXPECT_EQ(open_word("lists/", OpenMode::Output, 2), ErrorCode::BadFileName);
  EXPECT_EQ(open_word("nul.lst", OpenMode::Output, 2), ErrorCode::None);
  // The created file is looked up by its DOS path in capitals, while the name it was created with
  // keeps the small letters of the word.
  EXPECT_EQ(opener.platform.CreatedName("C:\\WORK\\NUL.LST"), "nul.lst");
}

// "-" on the command line is a standard stream: standard input read as CON
// is, standard output written as a new disk file is, its bytes 26 kept and
// gathered until the close. Typed at a prompt, it names a file.
TEST(ChannelOpening, DashOnTheCommandLineIsAStandardStream) {
  Opener opener;
  // On this platform standard input is read from the device CON. The byte 26 in the middle of the
  // line is there to show that it doesn't end the input.
  opener.platform.AddCharacterDevice("CON", {"in\x1a" "put\r\n"});
  auto open_dash = [&](int channel, OpenMode mode, NameOrigin origin) {
    return CodeOf([&] { opener.channels.OpenChannel("-", channel, mode, {origin}); });
  };
  ASSERT_EQ(open_dash(1, OpenMode::Input, NameOrigin::CommandLine), ErrorCode::None);
  EXPECT_EQ(opener.channels.NextLine(1), "in\x1a" "put");
  ASSERT_EQ(open_dash(2, OpenMode::Output, NameOrigin::CommandLine), ErrorCode::None);
  // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
  // 'b' is one: "\x1ab" would be read as a single character.
  PrintStatement(opener.channels, 2).Text("a\x1a" "b").End();
  // Still empty after a whole line was printed: the bytes reach standard output only with
  // CloseChannel below.
  EXPECT_EQ(opener.platform.StandardOutputFileBytes(), "");
  opener.channels.CloseChannel(2);
  EXPECT_EQ(opener.platform.StandardOutputFileBytes(), "a\x1a" "b\r\n");
  // The same text with the origin Prompt goes through the file names instead, and closing it
  // leaves a file called "-" in the current directory.
  ASSERT_EQ(open_dash(3, OpenMode::Output, NameOrigin::Prompt), ErrorCode::None);
  opener.channels.CloseChannel(3);
  EXPECT_EQ(opener.platform.CreatedName("C:\\WORK\\-"), "-");
}

// A final point says only that the name has no extension: "out." is "out".
TEST(ChannelOpening, OutputCreatesAFileWithItsTypedName) {
  struct Case {
    std::string typed;
    std::string path;
    std::string created;
  };
  // The looked-up path is in capitals and the created name keeps the typed letters. In the second
  // row the point is gone from both.
  for (const Case& c : {Case{"New.Lst", "C:\\WORK\\NEW.LST", "New.Lst"}, Case{"out.", "C:\\WORK\\OUT", "out"}}) {
    Opener opener;
    ASSERT_EQ(opener.Open(c.typed, OpenMode::Output), ErrorCode::None) << c.typed;
    opener.channels.CloseChannel(2);
    EXPECT_EQ(opener.platform.CreatedName(c.path), c.created) << c.typed;
    // Nothing was printed, so the file must be empty: opening and closing add no bytes of their
    // own, such as an end-of-file mark.
    EXPECT_EQ(opener.platform.FileBytes(c.path), "") << c.typed;
  }
}

// Each condition that opening a file can meet, and its code.
TEST(ChannelOpening, FailingOpens) {
  struct Case {
    OpenMode mode;
    const char* failing_call;
    Condition condition;
    ErrorCode code;
  };
  using enum ErrorCode;
  // Each row names the file-system call to fail, the condition it fails with and the code the open
  // must then give. Some codes depend on the direction: GeneralFailure becomes FileNotFound when
  // reading and TooManyFiles when writing. AccessDenied and SharingViolation stay apart, as
  // PathFileAccessError and PermissionDenied.
  const std::vector<Case> cases = {
      {OpenMode::Input, "OpenForReading", Condition::FileNotFound, FileNotFound},
      {OpenMode::Input, "OpenForReading", Condition::PathNotFound, PathNotFound},
      {OpenMode::Input, "OpenForReading", Condition::TooManyOpenFiles, TooManyFiles},
      {OpenMode::Input, "OpenForReading", Condition::AccessDenied, PathFileAccessError},
      {OpenMode::Input, "OpenForReading", Condition::SharingViolation, PermissionDenied},
      {OpenMode::Input, "OpenForReading", Condition::NotReady, DiskNotReady},
      {OpenMode::Input, "OpenForReading", Condition::UnitUnknown, DeviceUnavailable},
      {OpenMode::Input, "OpenForReading", Condition::UnknownMedia, DiskMediaError},
      {OpenMode::Input, "OpenForReading", Condition::GeneralFailure, FileNotFound},
      {OpenMode::Output, "OpenForWriting", Condition::PathNotFound, PathNotFound},
      {OpenMode::Output, "OpenForWriting", Condition::TooManyOpenFiles, TooManyFiles},
      {OpenMode::Output, "OpenForWriting", Condition::DirectoryFull, TooManyFiles},
      {OpenMode::Output, "OpenForWriting", Condition::AccessDenied, PathFileAccessError},
      {OpenMode::Output, "OpenForWriting", Condition::SharingViolation, PermissionDenied},
      {OpenMode::Output, "OpenForWriting", Condition::WriteProtected, PermissionDenied},
      {OpenMode::Output, "OpenForWriting", Condition::GeneralFailure, TooManyFiles},
  };
  for (const Case& c : cases) {
    Opener opener;
    // The source has to exist, so that only the injected condition can make the open fail. The
    // destination is a new file.
    std::string name = c.mode == OpenMode::Input ? "prog.bas" : "new.lst";
    // Find the number of the failing call in a clean open, then fail it.
    {
      // A second fixture opens the same name without a failure, to learn which call to fail. Both
      // start from the same state, so the call has the same number in each.
      Opener probe;
      long before = probe.files.CallCount();
      ASSERT_EQ(probe.Open(name, c.mode), ErrorCode::None);
      const auto& log = probe.files.CallLog();
      long at = 0;
      for (long i = before; i < static_cast<long>(log.size()); ++i) {
        if (log[i] == c.failing_call) {
          // The log is indexed from 0 and FailCall counts from 1: a call found at index 2 is call
          // number 3. That also leaves 0 free to mean that the call was not found.
          at = i + 1;
          break;
        }
      }
      // Without this check, a call that the open no longer makes would leave the row with no
      // failure to inject.
      ASSERT_NE(at, 0) << c.failing_call;
      opener.files.FailCall(at, c.condition);
    }
    EXPECT_EQ(opener.Open(name, c.mode), c.code) << c.failing_call << " " << ConditionName(c.condition);
    // A failed open must give back what it took: no file stays open on the platform, and the
    // channel table has no channel in use, which FirstOpenChannel reports as 0.
    EXPECT_EQ(opener.platform.OpenFileCount(), 0) << c.failing_call << " " << ConditionName(c.condition);
    EXPECT_EQ(opener.channels.FirstOpenChannel(), 0);
  }
}

// The device is reached through a file-system name, and the true in its description makes it
// refuse raw mode. The refusal comes after the device was opened, so the open must close it again
// before it fails.
TEST(ChannelOpening, SystemDeviceRefusingRawModeIs57) {
  Opener opener;
  opener.platform.AddCharacterDevice("C:\\WORK\\TTY", {"", true});
  EXPECT_EQ(opener.Open("tty", OpenMode::Output), ErrorCode::DeviceIoError);
  EXPECT_EQ(opener.platform.OpenFileCount(), 0);
}

// A printer name needs more than a device behind it. Each block builds its own Opener, in which
// only port 1 is installed at first, and changes one thing about the port it opens.
TEST(ChannelOpening, PrinterPortMustBeKnown) {
  {
    Opener opener;  // a device LPT2 but no entry in the port table
    opener.platform.AddCharacterDevice("LPT2");
    EXPECT_EQ(opener.Open("lpt2:", OpenMode::Output), ErrorCode::DeviceUnavailable);
    EXPECT_EQ(opener.platform.OpenFileCount(), 0);
  }
  {
    Opener opener;  // ... unless it is redirected to a network printer
    opener.platform.SetNetworkPrinter(3);
    EXPECT_EQ(opener.Open("lpt3:", OpenMode::Output), ErrorCode::None);
  }
  {
    Opener opener;  // a port whose device refuses raw mode is no port
    opener.platform.InstallPrinter(1);
    opener.platform.AddCharacterDevice("LPT1", {"", true});
    // The refusal of raw mode that gives DeviceIoError for a name in the file system gives
    // DeviceUnavailable for a printer port, as if the port were not installed.
    EXPECT_EQ(opener.Open("lpt1:", OpenMode::Output), ErrorCode::DeviceUnavailable);
    EXPECT_EQ(opener.platform.OpenFileCount(), 0);
  }
}

TEST(ChannelOpening, SerialPorts) {
  Opener opener;
  opener.platform.InstallSerial(1);
  ASSERT_EQ(opener.Open("COM1:9600,N,8,1,LF", OpenMode::Output), ErrorCode::None);
  // Read back from the platform, so this shows that the options in the name reached the port and
  // were not only parsed.
  SerialSettings settings = opener.platform.SerialSettingsOf(1).value();
  EXPECT_EQ(settings.speed, 9600);
  EXPECT_EQ(settings.parity, 'N');
  EXPECT_TRUE(settings.line_feed);
  EXPECT_EQ(opener.Open("com1:", OpenMode::Input, 3), ErrorCode::FileAlreadyOpen);  // the port is already open
  // The port is still open on channel 2, yet the code is BadFileName: bad options are reported
  // ahead of the port being in use.
  EXPECT_EQ(opener.Open("COM1:bogus", OpenMode::Input, 4), ErrorCode::BadFileName);
}

// The first four fields go by position: speed, parity, data bits, stop bits. An empty field takes
// its default, and the named options follow in any order. Stop bits are kept doubled so that one
// and a half is a whole number, 3.
TEST(SerialOptions, FieldsDefaultsAndRefusals) {
  struct Case {
    std::string text;
    long speed;
    char parity;
    int data_bits;
    int stop_bits_x2;
    bool binary;
  };
  // The default for stop bits depends on the other fields: one (2) at 300, two (4) at 110, but one
  // and a half (3) at 110 with five data bits. Binary is on unless ASC is given.
  const std::vector<Case> accepted = {
      {"", 300, 'E', 7, 2, true},
      {"9600,n,8,1", 9600, 'N', 8, 2, true},
      {" 1200 , O , 7 , 2 ", 1200, 'O', 7, 4, true},
      {"110", 110, 'E', 7, 4, true},
      {"110,,5", 110, 'E', 5, 3, true},
      {"300,E,7,1.5,ASC", 300, 'E', 7, 3, false},
      {",,,,RS,CS1000,DS,CD0,OP,RB256,TB1024,LF,PE,BIN", 300, 'E', 7, 2, true},
      {",,,,RB1,TB32767", 300, 'E', 7, 2, true},
      {"\t2400,\tS", 2400, 'S', 7, 2, true},
  };
  for (const Case& c : accepted) {
    SerialSettings s;
    ASSERT_EQ(CodeOf([&] { s = ParseSerialOptions(c.text); }), ErrorCode::None) << c.text;
    EXPECT_EQ(s.speed, c.speed) << c.text;
    EXPECT_EQ(s.parity, c.parity) << c.text;
    EXPECT_EQ(s.data_bits, c.data_bits) << c.text;
    EXPECT_EQ(s.stop_bits_x2, c.stop_bits_x2) << c.text;
    EXPECT_EQ(s.binary, c.binary) << c.text;
  }
  // Besides unknown values in the four fields, these cover the named options: BIN and ASC exclude
  // each other, RB needs a number, LF takes none, and RB0 and TB32768 lie just outside the 1 and
  // 32767 accepted above.
  for (const char* refused : {"12345", "9600,X", "9600,N,9", "9600,N,8,3", "9600,N,8,1,XX", "9600,N,8,1,BIN,ASC",
                              "9600,NN", "9600,N,8,1,RB", "9600,N,8,1,RB0", "9600,N,8,1,TB32768", "9600,N,8,1,LF5",
                              "9600,N,8,1,CS99999999", "-300"}) {
    EXPECT_EQ(CodeOf([&] { ParseSerialOptions(refused); }), ErrorCode::BadFileName) << refused;
  }
}

}  // namespace
}  // namespace tav::test
