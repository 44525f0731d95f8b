// The Linux platform on real files in a temporary folder, and on
// pseudo-terminals standing in for printer and serial ports.
#include "platform/linux/files/linux_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "channels/normalize_path.h"
#include "names/dos_names.h"
#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/host_signals.h"
#include "platform/linux/devices/device_io.h"
#include "platform/linux/names/host_folder.h"
#include "platform/linux/names/host_paths.h"
#include "platform/linux/console/linux_console.h"
#include "platform/linux/devices/serial_setup.h"
#include "pseudo_terminal.h"
#include "support/deep_folder.h"
#include "support/signal_storm.h"
#include "support/dos_file_name.h"
#include "support/opened_files.h"

namespace tav::test {
namespace {

// What opens printer port n, with nothing else asked.
PrintRequest PortRequest(int port) {
  PrintRequest request;
  request.port = port;
  return request;
}

namespace fs = std::filesystem;
using test::PseudoTerminal;

class LinuxPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tvXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
    dos_root_ = "C:\\" + DosFormOfHostDirectory(root_);
    fs::create_directory(DeviceFolder());
    platform_ = std::make_unique<LinuxFileSystem>(DeviceFolder(), console_);
  }
  void TearDown() override {
    platform_.reset();
    fs::remove_all(root_);
  }

  std::string DeviceFolder() const { return root_ + "/dev"; }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  std::string Dos(const std::string& relative) const { return dos_root_ + "\\" + relative; }

  void MakeFile(const std::string& relative, const std::string& content) const {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  std::string HostContent(const std::string& relative) const {
    std::ifstream file(Host(relative), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

  // The whole content of a name read through the platform, or the
  // condition's name when it cannot be opened.
  std::string ReadThrough(const std::string& dos_path) { return ReadThrough(TypedAs(dos_path)); }
  std::string ReadThrough(const DosFileName& name) {
    OpenedForReading opened;
    Condition condition = platform_->OpenForReading(name, opened);
    if (condition != Condition::Ok) return ConditionName(condition);
    InputFile* file = FileOf(opened);
    std::string content;
    char buffer[256];
    std::size_t got = 0;
    while (file->Read(buffer, sizeof buffer, got) == Condition::Ok && got > 0) {
      content.append(buffer, got);
    }
    EXPECT_EQ(file->Close(), Condition::Ok);
    return content;
  }

  // The name of a host path below the folder, every folder on the way typed
  // as it is spelled.
  DosFileName Typed(const std::string& relative) { return NormalizePath(Host(relative), *platform_); }

  // What opening meets; a file opened is closed again at once.
  Condition ReadCondition(const std::string& dos_path) {
    OpenedForReading opened;
    Condition condition = platform_->OpenForReading(TypedAs(dos_path), opened);
    if (condition == Condition::Ok) FileOf(opened)->Close();
    return condition;
  }
  Condition WriteCondition(const DosFileName& name) {
    OpenedForWriting opened;
    bool existed = false;
    Condition condition = platform_->OpenForWriting(name, opened, existed);
    if (condition == Condition::Ok) FileOf(opened)->Close();
    return condition;
  }
  Condition WriteCondition(const std::string& dos_path) { return WriteCondition(TypedAs(dos_path)); }

  std::string root_;
  std::string dos_root_;
  LinuxConsole console_{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  std::unique_ptr<LinuxFileSystem> platform_;
};

// What a check gives when an ordinary user runs it. Root may read and write
// anything, so as root the check runs in a child that gives root up.
std::string AsOrdinaryUser(const std::function<std::string()>& check) {
  if (geteuid() != 0) return check();
  int result[2] = {-1, -1};
  if (pipe(result) != 0) return "<no pipe>";
  pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    std::string text = setgid(65534) == 0 && setuid(65534) == 0 ? check() : "<still root>";
    _exit(write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(result[1]);
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(result[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  close(result[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return text;
}

// --- Names ------------------------------------------------------------------

TEST_F(LinuxPlatformTest, HostNamesAreFoundInTheDosManner) {
  MakeFile("prog.bas", "program");
  MakeFile("listing.text", "long name");
  fs::create_directory(Host("Work"));
  MakeFile("Work/notes", "nested");
  EXPECT_EQ(ReadThrough(Dos("PROG.BAS")), "program");
  EXPECT_EQ(ReadThrough(Dos("Prog.Bas")), "program");
  EXPECT_EQ(ReadThrough(Dos("prog.bas")), "program");
  EXPECT_EQ(ReadThrough(Dos("LISTING.TEX")), "long name");
  EXPECT_EQ(ReadThrough(dos_root_ + "/WORK/NOTES"), "nested");
}

TEST_F(LinuxPlatformTest, AmongSeveralMatchesExactSpellingThenCaseThenByteOrderWins) {
  struct Case {
    std::vector<std::string> entries;
    std::string given;
    std::string expected;  // the entry whose content is read
  };
  const std::vector<Case> cases = {
      {{"PROG.BAS", "prog.bas"}, "PROG.BAS", "PROG.BAS"},
      {{"PROG.BAS", "prog.bas"}, "prog.bas", "prog.bas"},
      {{"PROG.BAS", "prog.bas"}, "Prog.Bas", "PROG.BAS"},
      {{"PROG.BASIC", "prog.bas"}, "PROG.BAS", "prog.bas"},
      {{"listing.text", "LISTING.TEXT2"}, "LISTING.TEX", "LISTING.TEXT2"},
      {{"my_long_program.bas", "MY_LON~1.BAS"}, "my_lon~1.bas", "MY_LON~1.BAS"},
      {{"my_long_program.bas", "MY_LON~1.BAS"}, "MY_LON~2.BAS", "my_long_program.bas"},
      {{"AB~1.EXTRA", "a b.ext"}, "AB~1.EXT", "a b.ext"},  // the alias before a name that folds alike
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string folder = "case" + std::to_string(i);
    fs::create_directory(Host(folder));
    for (const std::string& entry : cases[i].entries) MakeFile(folder + "/" + entry, entry);
    EXPECT_EQ(ReadThrough(Dos(folder + "\\" + cases[i].given)), cases[i].expected) << "case " << i;
  }
}

// In a folder large enough that a name is asked for in each letter case
// rather than the folder read, the same entry answers as in a small one;
// a name in another case, or one to write that nothing else may match, is
// found or missed without a listing.
TEST_F(LinuxPlatformTest, LargeFolderAnswersAsASmallOneWithoutBeingRead) {
  struct Case {
    std::vector<std::string> entries;
    std::string given;
    std::string expected;  // the entry whose content is read
    bool listed;           // whether the answer needs the folder's entries
  };
  const std::vector<Case> cases = {
      {{"AB.X", "ab.x"}, "Ab.x", "AB.X", false},
      {{"aB.y", "Ab.Y", "ab.y"}, "AB.Y", "Ab.Y", false},
      {{"ab.zeta"}, "AB.ZET", "ab.zeta", true},  // folded: only a listing tells
      {{}, "AB.W", "FileNotFound", true},
  };
  fs::create_directory(Host("small"));
  fs::create_directory(Host("large"));
  for (int i = 0; i < 3000; ++i) MakeFile("large/entry-" + std::to_string(i) + ".dat", "");
  for (const std::string folder : {"small", "large"}) {
    for (const Case& c : cases) {
      for (const std::string& entry : c.entries) MakeFile(folder + "/" + entry, entry);
      const std::size_t readings = HostFolder::HostReadings();
      EXPECT_EQ(ReadThrough(Typed(folder + "/" + c.given)), c.expected) << folder << " " << c.given;
      if (folder == "large") {
        EXPECT_EQ(HostFolder::HostReadings() > readings, c.listed) << c.given;
      }
    }
  }
  const std::size_t readings = HostFolder::HostReadings();
  EXPECT_EQ(WriteCondition(Typed("large/New.v")), Condition::Ok);
  EXPECT_EQ(WriteCondition(Typed("large/NEW.v")), Condition::Ok);
  EXPECT_EQ(HostFolder::HostReadings(), readings);
  EXPECT_TRUE(fs::exists(Host("large/New.v")));
  EXPECT_FALSE(fs::exists(Host("large/NEW.v")));
}

// A folder that has not changed for a while is read once for all the names
// looked up in it, and read again once it changes.
TEST_F(LinuxPlatformTest, UnchangedFolderIsReadOnce) {
  MakeFile("prog.bas", "program");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the folder's last change lies back
  const std::size_t readings = HostFolder::HostReadings();
  EXPECT_EQ(ReadThrough(Typed("Prog.Bas")), "program");
  EXPECT_EQ(WriteCondition(Typed("Out.Lst")), Condition::Ok);
  EXPECT_EQ(HostFolder::HostReadings(), readings + 1);
  fs::remove(Host("Out.Lst"));
  MakeFile("out.lst", "");
  EXPECT_EQ(WriteCondition(Typed("Out.Lst")), Condition::Ok);
  EXPECT_EQ(HostFolder::HostReadings(), readings + 2);
  EXPECT_FALSE(fs::exists(Host("Out.Lst")));
}

// A long name answers to its alias as a source, as a folder on the way and
// as an existing destination; a new file gets the name as typed.
TEST_F(LinuxPlatformTest, LongNamesAnswerToTheirAliases) {
  MakeFile("my_long_program.bas", "long");
  fs::create_directory(Host("my long folder"));
  MakeFile("my long folder/notes.txt", "nested");
  EXPECT_EQ(ReadThrough(Dos("MY_LON~1.BAS")), "long");
  EXPECT_EQ(ReadThrough(Dos("my_lon~1.bas")), "long");
  EXPECT_EQ(ReadThrough(Dos("MYLONG~1\\NOTES.TXT")), "nested");
  EXPECT_EQ(ReadCondition(Dos("MY_LON~2.BAS")), Condition::FileNotFound);

  OpenedForWriting opened;
  bool existed = false;
  ASSERT_EQ(platform_->OpenForWriting({Dos("MY_LON~1.BAS"), "my_lon~1.bas"}, opened, existed), Condition::Ok);
  EXPECT_TRUE(existed);
  EXPECT_EQ(FileOf(opened)->Close(), Condition::Ok);
  ASSERT_EQ(platform_->OpenForWriting({Dos("MY_LON~2.BAS"), "my_lon~2.bas"}, opened, existed), Condition::Ok);
  EXPECT_FALSE(existed);
  EXPECT_EQ(FileOf(opened)->Close(), Condition::Ok);
  EXPECT_TRUE(fs::exists(Host("my_lon~2.bas")));
  EXPECT_FALSE(fs::exists(Host("my_lon~1.bas")));
}

TEST_F(LinuxPlatformTest, MissingDirectoryAndMissingFileAreTold) {
  MakeFile("file.txt", "");
  EXPECT_EQ(ReadCondition(Dos("NOSUCH\\FILE.TXT")), Condition::PathNotFound);
  EXPECT_EQ(ReadCondition(Dos("FILE.TXT\\X")), Condition::PathNotFound);
  EXPECT_EQ(ReadCondition(Dos("NOSUCH.TXT")), Condition::FileNotFound);
  EXPECT_EQ(WriteCondition(Dos("NOSUCH\\FILE.TXT")), Condition::PathNotFound);
  EXPECT_EQ(ReadCondition("D:\\FILE.TXT"), Condition::PathNotFound);
}

TEST_F(LinuxPlatformTest, DirectoryAndReadOnlyFileAreAccessDenied) {
  fs::create_directory(Host("sub"));
  EXPECT_EQ(ReadCondition(Dos("SUB")), Condition::AccessDenied);
  EXPECT_EQ(WriteCondition(Dos("SUB")), Condition::AccessDenied);
  EXPECT_EQ(WriteCondition({Dos("SUB"), "Sub"}), Condition::AccessDenied);
  EXPECT_EQ(WriteCondition({Dos("SUB"), ".."}), Condition::AccessDenied);  // typed as sub\x\..

  MakeFile("locked.txt", "x");
  chmod(Host("locked.txt").c_str(), 0444);
  chmod(root_.c_str(), 0755);
  EXPECT_EQ(AsOrdinaryUser([&] { return std::string(ConditionName(WriteCondition(Dos("LOCKED.TXT")))); }),
            "AccessDenied");
}

// In a folder that may be passed but not read, a name is found when it is
// typed as the entry is spelled, or the entry's name is all upper or all
// lower case; any other name is missing there, not refused.
TEST_F(LinuxPlatformTest, FolderThatMayBePassedButNotReadGivesTheNamesTyped) {
  fs::create_directories(Host("locked/Sub"));
  MakeFile("locked/prog.bas", "lower");
  MakeFile("locked/UPPER.BAS", "upper");
  MakeFile("locked/Mixed.Bas", "mixed");
  MakeFile("locked/Sub/inner.bas", "inner");
  MakeFile("locked/out.lst", "");
  chmod(Host("locked/out.lst").c_str(), 0666);
  chmod(root_.c_str(), 0755);
  chmod(Host("locked").c_str(), 0711);
  const std::vector<std::string> typed = {"prog.bas",   "PROG.BAS",      "upper.bas",     "Mixed.Bas",      "mixed.bas",
                                          "nosuch.bas", "Sub/inner.bas", "SUB/INNER.BAS", "nosub/inner.bas"};
  std::string results = AsOrdinaryUser([&] {
    std::string text;
    for (const std::string& name : typed) text += ReadThrough(NormalizePath(Host("locked/" + name), *platform_)) + " ";
    return text + ConditionName(WriteCondition(NormalizePath(Host("locked/OUT.LST"), *platform_)));
  });
  EXPECT_EQ(results, "lower lower upper mixed FileNotFound FileNotFound inner PathNotFound PathNotFound Ok");
}

// A new file gets the typed name, case kept; an existing one in another
// case is the same file, and keeps its content until it is cut.
TEST_F(LinuxPlatformTest, OpenForWritingCreatesTheTypedNameOrKeepsTheEntryItNames) {
  OpenedForWriting opened;
  bool existed = true;
  ASSERT_EQ(platform_->OpenForWriting({Dos("OUT.TXT"), "Out.txt"}, opened, existed), Condition::Ok);
  EXPECT_FALSE(existed);
  std::size_t written = 0;
  EXPECT_EQ(FileOf(opened)->Write("new", 3, written), Condition::Ok);
  EXPECT_EQ(FileOf(opened)->Close(), Condition::Ok);
  EXPECT_EQ(HostContent("Out.txt"), "new");

  MakeFile("data.txt", "abcdefgh");
  ASSERT_EQ(platform_->OpenForWriting({Dos("DATA.TXT"), "DATA.TXT"}, opened, existed), Condition::Ok);
  EXPECT_TRUE(existed);
  RegularOutputFile* file = RegularOf(opened);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(fs::exists(Host("DATA.TXT")));
  EXPECT_EQ(file->Write("XY", 2, written), Condition::Ok);
  EXPECT_EQ(HostContent("data.txt"), "XYcdefgh");
  EXPECT_EQ(file->Truncate(), Condition::Ok);
  EXPECT_EQ(HostContent("data.txt"), "XY");
  EXPECT_EQ(file->SeekToEnd(), Condition::Ok);
  EXPECT_EQ(file->Write("!", 1, written), Condition::Ok);
  EXPECT_EQ(file->Close(), Condition::Ok);
  EXPECT_EQ(HostContent("data.txt"), "XY!");
}

// Reading a file larger than the host blocks in small pieces gives every
// byte once; a regular file reads as one, a FIFO and a device as devices.
TEST_F(LinuxPlatformTest, LargeFileReadsWholeInSmallPiecesAndEachKindOpensAsWhatItIs) {
  std::string content;
  for (int i = 0; i < 50000; ++i) content += std::to_string(i) + "\r\n";
  MakeFile("big.bas", content);
  EXPECT_EQ(ReadThrough(Dos("BIG.BAS")), content);
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, bool>> kinds = {
      {Dos("BIG.BAS"), true}, {Dos("PIPE"), false}, {"C:\\DEV\\NULL", false}};
  for (const auto& [name, regular] : kinds) {
    OpenedForReading opened;
    ASSERT_EQ(platform_->OpenForReading(TypedAs(name), opened), Condition::Ok) << name;
    EXPECT_EQ(RegularOf(opened) != nullptr, regular) << name;
    EXPECT_EQ(FileOf(opened)->Close(), Condition::Ok) << name;
  }
}

// Every kind of host file has its identity, devices too, so that a second
// name of one is refused as the first would be.
TEST_F(LinuxPlatformTest, IdentityIsSharedByTwoNamesOfOneFile) {
  MakeFile("one.txt", "x");
  fs::create_hard_link(Host("one.txt"), Host("two.txt"));
  MakeFile("other.txt", "x");
  auto identity = [&](const std::string& dos_path) {
    OpenedForReading opened;
    EXPECT_EQ(platform_->OpenForReading(TypedAs(dos_path), opened), Condition::Ok) << dos_path;
    FileOf(opened)->Close();
    return opened.identity;
  };
  ASSERT_TRUE(identity(Dos("ONE.TXT")).has_value());
  EXPECT_EQ(identity(Dos("ONE.TXT")), identity(Dos("TWO.TXT")));
  EXPECT_NE(identity(Dos("ONE.TXT")), identity(Dos("OTHER.TXT")));
  ASSERT_TRUE(identity("C:\\DEV\\NULL").has_value());
  EXPECT_EQ(identity("C:\\DEV\\NULL"), identity("NUL"));
}

// --- Working directory ---------------------------------------------------------

class WorkingDirectoryTest : public LinuxPlatformTest {
 protected:
  void SetUp() override {
    LinuxPlatformTest::SetUp();
    previous_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(previous_);
    LinuxPlatformTest::TearDown();
  }
  fs::path previous_;
};

TEST_F(WorkingDirectoryTest, UnusualWorkingDirectoryNamesStillWork) {
  fs::create_directories(Host("a.b.c/.hidden"));
  MakeFile("a.b.c/.hidden/File.txt", "inside");
  fs::current_path(Host("a.b.c/.hidden"));
  std::string directory;
  ASSERT_EQ(platform_->CurrentDirectory('C', directory), Condition::Ok);
  EXPECT_EQ("C:\\" + directory, dos_root_ + "\\A.B.C\\.HIDDEN");
  EXPECT_EQ(ReadThrough("C:\\" + directory + "\\FILE.TXT"), "inside");
}

// A name that climbs out of the working directory stays in the working
// directory's own ancestors, even where a sibling folds alike and comes
// first in byte order.
TEST_F(WorkingDirectoryTest, ClimbingStaysOnTheWorkingDirectorysOwnPath) {
  fs::create_directories(Host("listing_2024a/sub"));
  fs::create_directories(Host("listing_2024b/sub"));
  MakeFile("listing_2024a/prog.bas", "a");
  MakeFile("listing_2024b/prog.bas", "b");
  fs::current_path(Host("listing_2024b/sub"));
  EXPECT_EQ(ReadThrough(NormalizePath("..\\prog.bas", *platform_)), "b");
}

// A typed folder that folds like the working directory is not taken for it
// when a name is written: from listing_2025, ..\listing_2024_final\out.txt
// has the DOS path of listing_2025\out.txt but names no folder there. Read,
// the same name still reaches the working directory's file.
TEST_F(WorkingDirectoryTest, TypedFolderThatFoldsLikeTheWorkingDirectoryIsNotIt) {
  fs::create_directories(Host("listing_2025"));
  MakeFile("listing_2025/out.txt", "PRECIOUS");
  fs::current_path(Host("listing_2025"));
  DosFileName typed = NormalizePath("..\\listing_2024_final\\out.txt", *platform_);
  EXPECT_EQ(typed.dos_path, NormalizePath("out.txt", *platform_).dos_path);
  EXPECT_EQ(WriteCondition(typed), Condition::PathNotFound);
  EXPECT_EQ(HostContent("listing_2025/out.txt"), "PRECIOUS");
  EXPECT_EQ(ReadThrough(typed), "PRECIOUS");
  EXPECT_EQ(WriteCondition(NormalizePath("..\\Listing_2025\\out.txt", *platform_)), Condition::Ok);
}

// Names relative to a working directory whose host path is longer than the
// host takes are found and created, and its DOS form is known.
TEST_F(WorkingDirectoryTest, WorkingDirectoryDeeperThanTheHostPathLimit) {
  test::DeepFolder deep(root_, 25);
  ASSERT_TRUE(deep.ok());
  ASSERT_GT(deep.path_length(), 4096u);
  test::WriteAt(deep.fd(), "prog.bas", "deep");
  test::WriteAt(deep.parent_fd(), "upper.bas", "up");
  ASSERT_EQ(fchdir(deep.fd()), 0);
  std::string directory;
  ASSERT_EQ(platform_->CurrentDirectory('C', directory), Condition::Ok);
  EXPECT_EQ(directory.size(), DosFormOfHostDirectory(root_).size() + 25 * 13);  // DDDDDDDD.DDD each
  EXPECT_EQ(ReadThrough(NormalizePath("prog.bas", *platform_)), "deep");
  EXPECT_EQ(ReadThrough(NormalizePath("..\\upper.bas", *platform_)), "up");
  EXPECT_EQ(ReadThrough("C:\\" + directory + "\\PROG.BAS"), "deep");
  EXPECT_EQ(WriteCondition(NormalizePath("New.Lst", *platform_)), Condition::Ok);
  EXPECT_EQ(test::ReadAt(deep.fd(), "New.Lst"), "");
}

// A full path never needs the working directory: from one the user may
// neither read nor pass, a source is read and a destination written by it.
TEST_F(WorkingDirectoryTest, FullPathsNeedNoWorkingDirectory) {
  fs::create_directories(Host("data"));
  fs::create_directories(Host("shut"));
  MakeFile("data/prog.bas", "program");
  chmod(root_.c_str(), 0755);
  chmod(Host("data").c_str(), 0777);
  chmod(Host("shut").c_str(), 0);
  fs::current_path(Host("shut"));
  std::string results = AsOrdinaryUser([&] {
    return ReadThrough(NormalizePath(Host("data/prog.bas"), *platform_)) + " " +
           ConditionName(WriteCondition(NormalizePath(Host("data/Out.Lst"), *platform_)));
  });
  EXPECT_EQ(results, "program Ok");
  EXPECT_TRUE(fs::exists(Host("data/Out.Lst")));
}

TEST_F(WorkingDirectoryTest, DeletedWorkingDirectoryIsNotFound) {
  fs::create_directory(Host("gone"));
  fs::current_path(Host("gone"));
  fs::remove(Host("gone"));
  std::string directory;
  EXPECT_NE(platform_->CurrentDirectory('C', directory), Condition::Ok);
}

// --- Devices -----------------------------------------------------------------

TEST_F(LinuxPlatformTest, ReservedNamesAreDevicesInAnyDirectory) {
  for (const std::string& name : {Dos("NUL"), Dos("nul.txt"), std::string("C:\\NOSUCH\\NUL")}) {
    OpenedForWriting opened;
    bool existed = false;
    ASSERT_EQ(platform_->OpenForWriting(TypedAs(name), opened, existed), Condition::Ok) << name;
    DeviceOutputFile* file = DeviceOf(opened);
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(file->SetRawMode(), Condition::Ok);
    std::size_t written = 0;
    EXPECT_EQ(file->Write("abc", 3, written), Condition::Ok);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(file->Close(), Condition::Ok);
  }
  EXPECT_FALSE(fs::exists(Host("nul.txt")));
  EXPECT_EQ(ReadThrough(Dos("NUL.BAS")), "");
  EXPECT_EQ(WriteCondition(Dos("COM3")), Condition::UnitUnknown);
}

TEST_F(LinuxPlatformTest, FullDeviceTakesFewerBytesWithoutCondition) {
  OpenedForWriting opened;
  bool existed = false;
  ASSERT_EQ(platform_->OpenForWriting(TypedAs("C:\\DEV\\FULL"), opened, existed), Condition::Ok);
  OutputFile* file = FileOf(opened);
  std::size_t written = 99;
  EXPECT_EQ(file->Write("abc", 3, written), Condition::Ok);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(file->Close(), Condition::Ok);
}

TEST_F(LinuxPlatformTest, PrinterPortReceivesBytesUnchanged) {
  PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  fs::create_symlink(printer.SlavePath(), DeviceFolder() + "/lp0");
  EXPECT_NE(platform_->PrinterPortAddress(1), 0);
  EXPECT_EQ(platform_->PrinterPortAddress(2), 0);
  std::unique_ptr<PrinterFile> unknown;
  EXPECT_EQ(platform_->OpenPrinter(PortRequest(2), unknown), Condition::UnitUnknown);

  // The printers' reserved names are opened as their ports, never as files.
  for (const std::string& name : {std::string("LPT1"), Dos("lpt1.txt"), Dos("PRN")}) {
    OpenedForWriting written;
    OpenedForReading read;
    bool existed = false;
    EXPECT_EQ(platform_->OpenForWriting(TypedAs(name), written, existed), Condition::AccessDenied) << name;
    EXPECT_EQ(platform_->OpenForReading(TypedAs(name), read), Condition::AccessDenied) << name;
    EXPECT_EQ(FileOf(written), nullptr);
    EXPECT_EQ(FileOf(read), nullptr);
  }
  for (int round = 1; round <= 2; ++round) {
    std::unique_ptr<PrinterFile> file;
    ASSERT_EQ(platform_->OpenPrinter(PortRequest(1), file), Condition::Ok);
    EXPECT_FALSE(file->IsNetworkPrinter());
    const std::string bytes = "A\r\nB\n\t\x1a\xff";
    for (char byte : bytes) {
      std::size_t written = 0;
      EXPECT_EQ(file->Write(&byte, 1, written), Condition::Ok);
      EXPECT_EQ(written, 1u);
    }
    EXPECT_EQ(printer.ReceivedAtLeast(bytes.size()), bytes) << "round " << round;
    EXPECT_EQ(file->Close(), Condition::Ok);
  }
}

TEST_F(LinuxPlatformTest, ClosingADeviceRestoresItsTerminalSettings) {
  PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  fs::create_symlink(printer.SlavePath(), DeviceFolder() + "/lp0");
  termios before{};
  tcgetattr(printer.slave(), &before);
  ASSERT_TRUE(before.c_oflag & OPOST);
  std::unique_ptr<PrinterFile> file;
  ASSERT_EQ(platform_->OpenPrinter(PortRequest(1), file), Condition::Ok);
  termios during{};
  tcgetattr(printer.slave(), &during);
  EXPECT_FALSE(during.c_oflag & OPOST);
  EXPECT_EQ(file->Close(), Condition::Ok);
  termios after{};
  tcgetattr(printer.slave(), &after);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST_F(LinuxPlatformTest, PrinterPortMayBeAUsbPrinter) {
  PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  fs::create_directory(DeviceFolder() + "/usb");
  fs::create_symlink(printer.SlavePath(), DeviceFolder() + "/usb/lp2");
  MakeFile("dev/lp1", "not a device");
  EXPECT_EQ(platform_->PrinterPortAddress(1), 0);
  EXPECT_EQ(platform_->PrinterPortAddress(2), 0);
  EXPECT_NE(platform_->PrinterPortAddress(3), 0);
  std::unique_ptr<PrinterFile> file;
  EXPECT_EQ(platform_->OpenPrinter(PortRequest(3), file), Condition::Ok);
}

TEST(DeviceWriteTest, DeviceThatTakesNothingEndsTheWriteAsNotReady) {
  PseudoTerminal printer;  // nobody reads the master: the slave's buffer fills
  ASSERT_TRUE(printer.ok());
  printer.MakeSlaveRaw();
  int fd = open(printer.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const std::string lots(1 << 20, 'x');
  WriteOutcome outcome = WriteAll(fd, lots.data(), lots.size(), std::chrono::milliseconds(200));
  EXPECT_EQ(outcome.error, ETIMEDOUT);
  EXPECT_GT(outcome.written, 0u);
  EXPECT_LT(outcome.written, lots.size());
  EXPECT_EQ(PrinterWriteCondition(fd, outcome.error), Condition::NotReady);
  close(fd);
}

// A resize or a continue cuts a wait short, and the wait goes on with the
// time that is left: the wait for a descriptor and the wait for room in a
// device each end at their one deadline however many of them come.
TEST(DeviceWriteTest, InterruptionsResumeTheWaitWithTheTimeLeft) {
  TakeHostSignals();
  PseudoTerminal printer;  // nobody reads the master: the slave's buffer fills
  ASSERT_TRUE(printer.ok());
  printer.MakeSlaveRaw();
  int fd = open(printer.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int never_ready[2] = {-1, -1};
  ASSERT_EQ(pipe(never_ready), 0);
  for (int signal_number : {SIGWINCH, SIGCONT}) {
    SCOPED_TRACE(strsignal(signal_number));
    SignalStorm storm(pthread_self(), signal_number);
    EXPECT_EQ(WaitUnlessBreak(never_ready[0], POLLIN, Deadline(std::chrono::milliseconds(200))),
              signal_number == SIGCONT ? WaitResult::Resumed : WaitResult::TimedOut);
    const std::string lots(1 << 20, 'x');
    WriteOutcome outcome = WriteAll(fd, lots.data(), lots.size(), std::chrono::milliseconds(200));
    EXPECT_EQ(outcome.error, ETIMEDOUT);
    EXPECT_FALSE(storm.Over()) << "the signals stretched the waits";
  }
  for (int end : {fd, never_ready[0], never_ready[1]}) close(end);
}

// Ctrl-C once the printer takes nothing more, so that the write waits for
// room, sent to this thread as the terminal's SIGINT would reach the program
// while it waits.
class BreakWhenFull {
 public:
  explicit BreakWhenFull(const PseudoTerminal& printer)
      : sender_([&printer, waiting = pthread_self()] {
          printer.WaitUntilFull();
          pthread_kill(waiting, SIGINT);
        }) {}
  ~BreakWhenFull() { sender_.join(); }

 private:
  std::thread sender_;
};

// A printer that takes nothing makes the write wait; the break ends the
// wait long before the device's patience runs out, and it is no failure.
TEST_F(LinuxPlatformTest, BreakEndsTheWaitForAPrinter) {
  PseudoTerminal printer;  // nobody reads the master: the slave's buffer fills
  ASSERT_TRUE(printer.ok());
  fs::create_symlink(printer.SlavePath(), DeviceFolder() + "/lp0");
  std::unique_ptr<PrinterFile> file;
  ASSERT_EQ(platform_->OpenPrinter(PortRequest(1), file), Condition::Ok);
  InstallBreakHandler();
  const std::string lots(1 << 20, 'x');
  std::size_t written = 0;
  Condition condition = Condition::Ok;
  {
    BreakWhenFull ctrl_c(printer);
    condition = file->Write(lots.data(), lots.size(), written);
  }
  EXPECT_EQ(condition, Condition::Interrupted);
  EXPECT_LT(written, lots.size());
  EXPECT_TRUE(TakeBreak());
  EXPECT_EQ(file->Close(), Condition::Ok);
}

TEST(SerialModeTest, SettingsBecomeTermiosFlags) {
  struct Case {
    SerialSettings settings;
    tcflag_t expected_flags;
    speed_t expected_speed;
  };
  const std::vector<Case> cases = {
      {{9600, 'E', 7, 2}, CS7 | PARENB, B9600},
      {{1200, 'O', 8, 4}, CS8 | PARENB | PARODD | CSTOPB, B1200},
      {{300, 'N', 5, 3}, CS5 | CSTOPB, B300},
      {{2400, 'M', 6, 2}, CS6 | PARENB | PARODD | CMSPAR, B2400},
      {{110, 'S', 8, 2}, CS8 | PARENB | CMSPAR, B110},
  };
  for (const Case& c : cases) {
    termios mode{};
    mode.c_cflag = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;  // all set before: all must be decided
    mode.c_oflag = OPOST;
    ASSERT_TRUE(MakeSerialMode(c.settings, mode)) << c.settings.speed;
    EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.expected_flags) << c.settings.parity;
    EXPECT_TRUE(mode.c_cflag & CLOCAL);
    EXPECT_FALSE(mode.c_oflag & OPOST);
    EXPECT_EQ(cfgetospeed(&mode), c.expected_speed);
  }
  termios mode{};
  EXPECT_FALSE(MakeSerialMode({12345, 'N', 8, 2}, mode));
}

// A pseudo-terminal is always 8 bits without parity, so only the settings
// it keeps are looked at here.
TEST_F(LinuxPlatformTest, SerialPortIsOpenedWithItsSettings) {
  PseudoTerminal line;
  ASSERT_TRUE(line.ok());
  fs::create_symlink(line.SlavePath(), DeviceFolder() + "/ttyS0");
  std::unique_ptr<SerialFile> file;
  ASSERT_EQ(platform_->OpenSerial(1, {1200, 'M', 8, 4}, file), Condition::Ok);
  termios mode{};
  tcgetattr(line.slave(), &mode);
  EXPECT_EQ(mode.c_cflag & (PARODD | CMSPAR | CSTOPB), PARODD | CMSPAR | CSTOPB);
  EXPECT_EQ(cfgetospeed(&mode), B1200);
  EXPECT_FALSE(mode.c_lflag & ICANON);
  EXPECT_EQ(file->Close(), Condition::Ok);
  EXPECT_EQ(platform_->OpenSerial(1, {12345, 'N', 8, 2}, file), Condition::GeneralFailure);
  EXPECT_EQ(platform_->OpenSerial(2, {9600, 'N', 8, 2}, file), Condition::UnitUnknown);
}

TEST_F(LinuxPlatformTest, SerialPortCountsAndReadsWaitingBytes) {
  PseudoTerminal line;
  ASSERT_TRUE(line.ok());
  fs::create_symlink(line.SlavePath(), DeviceFolder() + "/ttyS0");
  std::unique_ptr<SerialFile> file;
  ASSERT_EQ(platform_->OpenSerial(1, {9600, 'N', 8, 2}, file), Condition::Ok);
  EXPECT_EQ(file->BytesWaiting(), 0u);
  line.Type("ab\r");
  std::size_t waiting = 0;
  for (int tries = 0; tries < 100 && waiting < 3; ++tries) {
    usleep(10000);
    waiting = file->BytesWaiting();
  }
  EXPECT_EQ(waiting, 3u);
  char buffer[8] = {};
  std::size_t got = 0;
  EXPECT_EQ(file->Read(buffer, sizeof buffer, got), Condition::Ok);
  EXPECT_EQ(std::string(buffer, got), "ab\r");
  std::size_t written = 0;
  EXPECT_EQ(file->Write("ok\r", 3, written), Condition::Ok);
  EXPECT_EQ(line.ReceivedAtLeast(3), "ok\r");
  EXPECT_EQ(file->Close(), Condition::Ok);
}

TEST_F(LinuxPlatformTest, DrivesAreTheHostRootAlone) {
  EXPECT_EQ(platform_->CurrentDrive(), 'C');
  EXPECT_TRUE(platform_->DriveExists('C'));
  EXPECT_FALSE(platform_->DriveExists('D'));
  EXPECT_FALSE(platform_->DriveExists('A'));
}

TEST(LinuxConsoleTest, BreakKeyIsNotedOnce) {
  LinuxConsole console(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  EXPECT_FALSE(console.BreakRequested());
  raise(SIGINT);
  EXPECT_TRUE(console.BreakRequested());
  EXPECT_FALSE(console.BreakRequested());
}

}  // namespace
}  // namespace tav::test
