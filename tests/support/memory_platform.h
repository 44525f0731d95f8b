// The platform of the tests: drives, files, devices, printer and serial
// ports, console and keyboard, all in memory. FaultyFileSystem, wrapped
// around its files, makes any call fail.
//
// Paths given to the set-up and read-back functions are DOS paths such as
// "C:\WORK\PROG.BAS", in any letter case, with '\' or '/'. Adding a file or a
// directory adds the directories above it, and its drive. A reserved device
// name (CON, PRN, AUX, NUL, LPT1 to LPT3, COM1 to COM4) as the last component
// names the device in any directory, unless the name is a host path from the
// command line; PRN is LPT1 and AUX is COM1, and the printers' names open
// through OpenPrinter alone. A reserved name that no test added opens as
// UnitUnknown. Its own small name rules
// stand beside the program's, so that a fault in those is not mirrored here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_io.h"
#include "platform/file_system.h"
#include "support/screen_model.h"

namespace tav::test {

struct CharacterDeviceOptions {
  std::string input;              // what reads deliver, then the end
  bool refuses_raw_mode = false;  // SetRawMode gives AccessDenied
  std::size_t max_write = 0;      // the most bytes one write takes; 0: all
  std::size_t max_read = 0;       // the most bytes one read gives, as a pipe's reads do; 0: all asked
};

class MemoryPlatform : public FileSystem, public ConsoleIo, public ConsoleScreen {
 public:
  MemoryPlatform();

  // --- Drives and directories ---------------------------------------------
  void AddDrive(char drive);
  void SetCurrentDrive(char drive);
  // The current directory in DOS form ("WORK\MAIN"); it is made to exist.
  void SetCurrentDirectory(const std::string& directory);
  void SetCurrentDirectory(char drive, const std::string& directory);
  // CurrentDirectory of any drive returns condition from now on.
  void SetCurrentDirectoryUnreadable(Condition condition = Condition::PathNotFound);
  void AddDirectory(const std::string& path);
  // Creating a new file in the directory gives DirectoryFull.
  void SetDirectoryFull(const std::string& directory);

  // --- Files ---------------------------------------------------------------
  void AddFile(const std::string& path, std::string bytes);
  // A second path for the file at target: same bytes, same identity.
  void AddLink(const std::string& alias, const std::string& target);
  void SetReadOnly(const std::string& path);
  // Opening or creating the file gives SharingViolation.
  void SetLocked(const std::string& path);
  // The most bytes all files together may hold. A write that would pass it
  // takes what fits and returns Ok with the smaller count.
  void SetDiskCapacity(std::size_t bytes);
  void SetBlockSize(std::size_t bytes) { block_size_ = bytes; }
  std::optional<std::string> FileBytes(const std::string& path) const;
  // Whether a file or a directory has the path.
  bool Exists(const std::string& path) const;
  // The typed name the file was created under; nothing for a file the test
  // added.
  std::optional<std::string> CreatedName(const std::string& path) const;
  // The time the file tells as its last modification; none at first.
  void SetModificationTime(const std::string& path, const std::tm& time);

  // --- Standard output as a file -------------------------------------------
  // Every byte written to standard output opened as a file (a listing whose
  // destination is "-"), apart from the console's.
  std::string StandardOutputFileBytes() const { return standard_output_file_->output; }
  // The stream writes into the file at path, as after ">> path".
  void SetStandardStreamFile(StandardStream stream, const std::string& path);

  // --- Character devices ---------------------------------------------------
  // name: a reserved name ("NUL") or a path ("C:\DEV\TTY").
  void AddCharacterDevice(const std::string& name, CharacterDeviceOptions options = {});
  // Every byte the device received; empty for a device never added.
  std::string DeviceOutput(const std::string& name) const;
  bool DeviceInRawMode(const std::string& name) const;

  // --- Printer ports (1 to 3) ----------------------------------------------
  // The port gets its device LPTn and a table address. A device LPTn added
  // by AddCharacterDevice alone is a port whose table entry is 0.
  void InstallPrinter(int port);
  // The port is redirected to a network printer: table entry 0, openable.
  void SetNetworkPrinter(int port);
  // The port's printer takes PDF documents, and tells its paper if given.
  void SetPrinterTakesPdf(int port, std::optional<PaperSize> paper = std::nullopt);
  std::string PrinterBytes(int port) const;

  // --- Serial ports (1 and 2) ----------------------------------------------
  // The port gets its device COMn.
  void InstallSerial(int port);
  // Queues bytes as received by the port.
  void SerialReceive(int port, std::string_view bytes);
  std::string SerialBytesSent(int port) const;
  // The settings of the last OpenSerial of the port.
  std::optional<SerialSettings> SerialSettingsOf(int port) const;

  // --- Console -------------------------------------------------------------
  // What the screen shows.
  const ScreenModel& ScreenShown() const { return screen_; }
  // A new, empty screen of that width.
  void SetScreenWidth(int columns);
  void SetStandardOutputRedirected(bool redirected) { output_redirected_ = redirected; }
  // Every byte standard output received.
  const std::string& StandardOutput() const { return standard_output_; }
  // Every byte standard error received.
  const std::string& StandardError() const { return standard_error_; }
  // The screen's output takes the bytes before its Nth (counted from 1, as
  // a redirected standard output gets them) and nothing from there on, and
  // its WriteCondition gives condition from then on.
  void FailScreenAtByte(std::size_t byte, Condition condition);
  // What SourcesKnown was told last, if it was.
  const std::optional<StreamsIntoSources>& KnownSources() const { return known_sources_; }

  // --- Input ---------------------------------------------------------------
  void SetStandardInputRedirected(bool redirected) { input_redirected_ = redirected; }
  // The bytes of redirected standard input.
  void SetInput(std::string bytes);
  // Keys typed while the program waits for one: ReadKey delivers them, in
  // order, after any type-ahead.
  void QueueKeys(const std::vector<Key>& keys);
  // Queues a Char key for each byte.
  void TypeText(std::string_view text);
  // Keys pressed before the program asks: DiscardTypeAhead drops them.
  void QueueTypeAhead(const std::vector<Key>& keys);
  int DiscardTypeAheadCount() const { return discards_; }
  // The Nth BreakRequested call (counted from 1) returns true.
  void RequestBreakAtCall(int call) { break_calls_.insert(call); }
  int BreakRequestedCount() const { return break_checks_; }
  // What a break ends the run with from now on (130 at first, as Ctrl-C).
  void SetBreakExitStatus(int status) { break_exit_status_ = status; }
  int PauseCount() const { return pauses_; }

  // The files opened and not yet closed or dropped.
  int OpenFileCount() const { return open_files_; }
  // What the last printer port was opened with.
  const std::optional<PrintRequest>& LastPrintRequest() const { return last_print_request_; }
  // What SystemPaperSettings gives: nothing set at first.
  void SetPaperSettings(PaperSettings settings) { paper_settings_ = std::move(settings); }

  // --- FileSystem ----------------------------------------------------------
  char CurrentDrive() override { return current_drive_; }
  bool DriveExists(char drive) override;
  Condition CurrentDirectory(char drive, std::string& dos_directory) override;
  Condition OpenForReading(const DosFileName& name, OpenedForReading& opened) override;
  Condition OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) override;
  // 512 bytes, the sector of the original machine, unless a test sets the
  // host's size.
  std::size_t BlockSize() override { return block_size_; }
  Condition OpenStandardOutput(std::unique_ptr<OutputFile>& file) override;
  std::optional<FileId> StandardStreamIdentity(StandardStream stream) override;
  Condition OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) override;
  std::uint16_t PrinterPortAddress(int port) override;
  Condition OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) override;
  PaperSettings SystemPaperSettings() override { return paper_settings_; }

  // --- ConsoleIo -------------------------------------------------------------
  ConsoleScreen& Screen() override { return *this; }
  void StandardErrorWrite(const char* data, std::size_t size) override;
  // A standard stream that writes into a source gets nothing more; the
  // screen's text then goes to standard error, unless that is one too.
  void SourcesKnown(StreamsIntoSources streams) override { known_sources_ = streams; }
  bool StandardInputRedirected() override { return input_redirected_; }
  int ReadInputByte() override;
  Key ReadKey() override;
  void DiscardTypeAhead() override;
  bool BreakRequested() override;
  int BreakExitStatus() override { return break_exit_status_; }
  void Pause() override { ++pauses_; }

  // --- ConsoleScreen -----------------------------------------------------------
  void Write(const char* data, std::size_t size) override;
  void ShowProgressLine(const char* line, std::size_t size) override;
  void DirectWrite(const char* data, std::size_t size) override;
  void RawWrite(const char* data, std::size_t size) override;
  void Flush() override {}
  Condition WriteCondition() const override;
  int Width() const override { return screen_.Columns(); }
  int Column() const override { return screen_.CursorColumn() - 1; }
  bool IsTerminal() const override { return !output_redirected_; }

 private:
  struct MemoryFile {
    std::uint64_t id;
    std::string bytes;
    bool read_only = false;
    bool locked = false;
    std::optional<std::string> created_name;
    std::optional<std::tm> modified = std::nullopt;
  };
  struct MemoryDevice {
    CharacterDeviceOptions options;
    std::size_t input_read = 0;
    std::string output;
    bool raw = false;
    bool network_printer = false;
    bool takes_pdf = false;
    std::optional<PaperSize> paper;
    std::optional<SerialSettings> serial_settings;

    // What a read gives of the input, a write adds to the output, and raw
    // mode asks.
    Condition Give(char* buffer, std::size_t size, std::size_t& got);
    Condition Take(const char* data, std::size_t size, std::size_t& written);
    Condition MakeRaw();
  };
  // The files it hands back: a disk file read or written, a device read or
  // written, standard output, a printer port, a serial port.
  template <typename Interface>
  class Opened;
  template <typename Interface>
  class OnDevice;
  class DiskReader;
  class DiskWriter;
  class DeviceReader;
  class DeviceWriter;
  class StreamWriter;
  class PrinterWriter;
  class SerialDevice;

  std::shared_ptr<MemoryFile> FileAt(const std::string& path) const;
  std::shared_ptr<MemoryFile> ExistingFile(const std::string& path, const char* purpose) const;
  std::shared_ptr<MemoryDevice> DeviceAt(const std::string& name) const;
  bool NamesDevice(const DosFileName& name, const std::string& key) const;
  bool ParentExists(const std::string& key) const;
  // Hands the device of key over in file as a Device; UnitUnknown when no
  // test added it.
  template <typename Device, typename Handed>
  Condition OpenDevice(const std::string& key, Handed& file);
  Condition CheckOpenable(const MemoryFile& file, bool writing) const;
  std::size_t DiskBytesUsed() const;
  // How many of size bytes a write finds room for when it overwrites up to
  // `overwritten` bytes of its file.
  std::size_t WriteRoom(std::size_t overwritten, std::size_t size) const;
  void Render(std::string_view bytes);
  // What of the screen's bytes goes out: those before its failing byte.
  std::string_view ScreenBytesTaken(std::string_view bytes);
  bool ScreenDiverted() const { return known_sources_ && known_sources_->output; }
  void PutOnStandardOutput(std::string_view bytes);

  char current_drive_ = 'C';
  std::map<char, std::string> current_directories_;
  std::optional<Condition> current_directory_failure_;
  std::set<std::string> directories_;
  std::set<std::string> full_directories_;
  std::map<std::string, std::shared_ptr<MemoryFile>> files_;
  std::uint64_t next_file_id_ = 1;
  std::optional<std::size_t> disk_capacity_;
  std::size_t block_size_ = 512;
  std::map<std::string, std::shared_ptr<MemoryDevice>> devices_;
  std::shared_ptr<MemoryDevice> standard_output_file_ = std::make_shared<MemoryDevice>();
  std::map<StandardStream, std::uint64_t> standard_stream_files_;
  std::map<int, std::uint16_t> printer_addresses_;
  int open_files_ = 0;
  std::optional<PrintRequest> last_print_request_;
  PaperSettings paper_settings_;

  ScreenModel screen_;
  bool output_redirected_ = false;
  std::string standard_output_;
  std::string standard_error_;
  bool input_redirected_ = false;
  std::string input_;
  std::size_t input_read_ = 0;
  std::deque<Key> type_ahead_;
  std::deque<Key> typed_keys_;
  int discards_ = 0;
  std::set<int> break_calls_;
  int break_exit_status_ = 130;
  int break_checks_ = 0;
  int pauses_ = 0;
  std::optional<StreamsIntoSources> known_sources_;
  std::size_t screen_bytes_ = 0;
  std::optional<std::size_t> screen_fails_at_;
  Condition screen_failure_ = Condition::Ok;
};

}  // namespace tav::test
