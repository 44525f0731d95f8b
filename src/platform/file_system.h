// The files and devices the channel layer opens, reads and writes.
//
// Names come in DOS form; opening hands back a File, which owns what it
// opened, and every operation reports a Condition. The Linux implementation
// lives in platform/linux/; the tests use an in-memory one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/condition.h"
#include "platform/paper_settings.h"

namespace tav {

// A file-system name as the platform is given it: the canonical DOS path
// that identifies the file, and the last component as the user typed it,
// which decides which host entry may be reused for output and what a new
// host file is called. The folders the user typed, as typed, help find
// folders that may be passed but not read.
//
// A name from the command line that the DOS rules refuse is a host path as
// the shell gave it instead: it names the host entry it spells, and
// dos_path then only serves to compare it with the names of open files.
struct DosFileName {
  std::string dos_path;    // such as "C:\WORK\PROG.BAS", or a reserved device name
  std::string typed_name;  // such as "prog.bas"
  // The spellings of the last folders of dos_path, one for each folder that
  // came from the typed name ("Work" for "Work\prog.bas"; none for "prog").
  std::vector<std::string> typed_folders = {};
  // The host path as given, relative to the working directory or from the
  // root ("My Listing.txt", "../notes/long_name.bas"); empty for a DOS name.
  std::string host_path = {};
};

// Host identity of an open file, so that two names of one file compare equal.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The two streams the program writes to besides the files it opens.
enum class StandardStream : std::uint8_t { Output, Error };

// Line settings of a serial port, already checked by the channel layer.
struct SerialSettings {
  long speed = 300;
  char parity = 'E';       // N, O, E, M or S
  int data_bits = 7;       // 5 to 8
  int stop_bits_x2 = 2;    // stop bits times two: 2, 3 (1.5) or 4
  bool binary = true;      // BIN (default) or ASC
  bool line_feed = false;  // LF: a CR is followed by LF
};

// The sheet one page of a listing takes on a printer: the characters of its
// widest line and the lines of paper it takes. A spooler that prints text
// sets its type and line spacing so that a page fills no more than a sheet.
struct PrintSheet {
  int columns = 0;
  int lines = 0;
};

// The document that a printer's job carries in text mode.
enum class PrintFormat : std::uint8_t {
  Text,           // the port's text
  Pdf,            // a PDF of it
  PdfWhereTaken,  // a PDF where the printer takes PDF documents, else the text
};

// What opens a printer port: the port, how its bytes are taken, and what a
// print job that a spooler makes of them carries.
struct PrintRequest {
  int port = 1;       // 1 to 3
  bool raw = false;   // the bytes go to the printer unchanged; otherwise text
  std::string title;  // names the job in the queue (the source's name)
  PrintSheet sheet;   // what a page of text takes
  PrintFormat format = PrintFormat::Text;
  // A spooler queue by its name, which takes the port's bytes in place of
  // the port's own printer; empty for the port's.
  std::string queue = {};
};

// An open file or device. Each kind answers the calls of what it can do,
// and only those: a file read gives bytes, a file written takes them, a
// regular file written can be cut and sought to its end, a character device
// can be put in raw mode, a printer tells whether it is redirected to a
// network printer, a serial port how many bytes wait.
//
// Dropping a file releases what it holds without a report; what was not
// closed is not finished (a print job dropped before its close is
// cancelled, not printed, and the drop waits only for the cancel to be
// written). Close releases it and reports what that met; nothing is left to
// release afterwards, whatever it reports.
class File {
 public:
  File() = default;
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  virtual Condition Close() = 0;
};

// A file that gives bytes.
class InputFile : public File {
 public:
  // got == 0 with Ok means the end of the data.
  virtual Condition Read(char* buffer, std::size_t size, std::size_t& got) = 0;
};

// A file that takes bytes.
class OutputFile : public File {
 public:
  // A disk or device that fills takes what fits: Ok with the smaller count.
  virtual Condition Write(const char* data, std::size_t size, std::size_t& written) = 0;
};

// A regular file, read from its start, and anywhere: its size, and bytes
// read from a position without moving its own, fewer than asked only at
// the end.
class RegularInputFile : public InputFile {
 public:
  virtual Condition Size(std::uint64_t& size) = 0;
  virtual Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) = 0;
  // When the file was last modified, in local time; nothing where the host
  // cannot tell.
  virtual std::optional<std::tm> ModificationTime() const = 0;
};

// A regular file, written from its start.
class RegularOutputFile : public OutputFile {
 public:
  // Cuts the file at the current position.
  virtual Condition Truncate() = 0;
  virtual Condition SeekToEnd() = 0;
};

// A character device (a terminal, a pipe, NUL, the console), read or
// written. Raw mode passes its bytes unchanged.
class DeviceInputFile : public InputFile {
 public:
  virtual Condition SetRawMode() = 0;
};
class DeviceOutputFile : public OutputFile {
 public:
  virtual Condition SetRawMode() = 0;
};

// A printer port, open in raw mode.
class PrinterFile : public OutputFile {
 public:
  // Whether the port is redirected to a network printer.
  virtual bool IsNetworkPrinter() const = 0;
  // Whether the printer takes PDF documents, so that a job whose request
  // left that to it (PdfWhereTaken) carries one. A printer device takes
  // whatever bytes come, and says no.
  virtual bool TakesPdf() const = 0;
  // The paper the printer prints on unless a job asks another, where it
  // tells.
  virtual std::optional<PaperSize> DefaultPaper() const = 0;
};

// A serial port, set up with its line settings.
class SerialFile : public File {
 public:
  virtual Condition Read(char* buffer, std::size_t size, std::size_t& got) = 0;
  virtual Condition Write(const char* data, std::size_t size, std::size_t& written) = 0;
  // How many received bytes are waiting to be read.
  virtual std::size_t BytesWaiting() = 0;
};

// A file-system name opened: a regular file or a character device, as the
// file system found it, and the host identity of what it stands for, when
// it has one.
template <typename Regular, typename Device>
struct OpenedFile {
  std::variant<std::unique_ptr<Regular>, std::unique_ptr<Device>> file;
  std::optional<FileId> identity;
};
using OpenedForReading = OpenedFile<RegularInputFile, DeviceInputFile>;
using OpenedForWriting = OpenedFile<RegularOutputFile, DeviceOutputFile>;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- Drives and current directories -------------------------------------
  // The current drive letter, upper case.
  virtual char CurrentDrive() = 0;
  virtual bool DriveExists(char drive) = 0;
  // The current directory of a drive in DOS form: components upper case,
  // separated by '\', without a leading or trailing '\' (empty at the root).
  virtual Condition CurrentDirectory(char drive, std::string& dos_directory) = 0;

  // --- Opening by name ------------------------------------------------------
  // Every open hands the opened file over when it gives Ok, and leaves it
  // as it was otherwise.
  //
  // The DOS path is a full path such as "C:\WORK\PROG.BAS", or a reserved
  // device name such as "NUL" (a reserved name as the last component, with
  // or without an extension, names the device in any directory).
  virtual Condition OpenForReading(const DosFileName& name, OpenedForReading& opened) = 0;
  // Opens the file for writing with its content kept, or creates it empty
  // with normal attributes when there is none; existed tells which. An
  // existing entry is used only when it is the typed name itself, that name
  // in another letter case, or its short alias; an entry that merely folds to
  // the same DOS name is never opened, and the typed name is created beside
  // it, case kept.
  virtual Condition OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) = 0;
  // The size in which disk files are best read and written out.
  virtual std::size_t BlockSize() = 0;

  // --- Standard output ---------------------------------------------------------
  // The program's standard output as a file to write a listing into; its
  // identity is StandardStreamIdentity's. A standard output that is not
  // open for writing is a handle that is not open.
  virtual Condition OpenStandardOutput(std::unique_ptr<OutputFile>& file) = 0;
  // The host identity of the file that standard output or standard error
  // writes into, where that is a regular file (">> prog.bas"), so that a
  // run can refuse to write into a file it reads.
  virtual std::optional<FileId> StandardStreamIdentity(StandardStream stream) = 0;

  // --- Printer ports ---------------------------------------------------------
  // Opens the request's printer port for writing, in raw mode. The reserved
  // names of the printer ports (PRN, LPT1 to LPT3) are opened here too, as
  // the ports they name; OpenForReading and OpenForWriting refuse them
  // (AccessDenied).
  virtual Condition OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) = 0;
  // The port's entry in the printer-port table; 0 when the port is not
  // installed.
  virtual std::uint16_t PrinterPortAddress(int port) = 0;

  // --- Serial ports ----------------------------------------------------------
  // Opens serial port 1 or 2 with the given settings.
  virtual Condition OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) = 0;

  // --- Paper -----------------------------------------------------------------
  // What the system says about its paper, read when asked.
  virtual PaperSettings SystemPaperSettings() = 0;
};

}  // namespace tav
