// The operating-system services Tavelorn relies on, as one interface.
//
// Everything the program takes from the system goes through Platform: drives
// and current directories, file handles with device information and raw mode,
// the printer-port table, serial ports, the console screen, the keyboard,
// standard input and output, the command tail and the break key. Operations
// report conditions in the operating system's own terms (Condition), never
// the program's error codes; the channel layer decides those. The Linux
// implementation lives beside this header; the tests use an in-memory one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tav {

using Handle = int;

// What an operation met. Ok means it did what was asked; a Write that took
// fewer bytes than given still returns Ok with the smaller count.
enum class Condition : std::uint8_t {
  Ok,
  FileNotFound,
  PathNotFound,
  TooManyOpenFiles,
  AccessDenied,
  SharingViolation,  // the extended error of an access denial: shared or locked
  DirectoryFull,     // a file could not be created: the directory has no free entry
  WriteProtected,
  UnitUnknown,       // the device or drive does not exist (any more)
  NotReady,          // printer off line or timed out; disk drive not ready
  OutOfPaper,
  WriteFault,
  ReadFault,
  UnknownMedia,
  InvalidHandle,
  GeneralFailure,    // any other device or disk failure
};

const char* ConditionName(Condition condition);

enum class Access : std::uint8_t { Read, Write };

// A file-system name as the platform is given it: the canonical DOS path
// that identifies the file, and the last component as the user typed it,
// which decides which host entry may be reused for output and what a new
// host file is called.
struct DosFileName {
  std::string dos_path;    // such as "C:\WORK\PROG.BAS", or a reserved device name
  std::string typed_name;  // such as "prog.bas"
};

// Host identity of an open file, so that two names of one file compare equal.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// Line settings of a serial port, already checked by the channel layer.
struct SerialSettings {
  long speed = 300;
  char parity = 'E';       // N, O, E, M or S
  int data_bits = 7;       // 5 to 8
  int stop_bits_x2 = 2;    // stop bits times two: 2, 3 (1.5) or 4
  bool binary = true;      // BIN (default) or ASC
  bool line_feed = false;  // LF: a CR is followed by LF
  int receive_buffer = 512;
  int transmit_buffer = 512;
};

enum class KeyKind : std::uint8_t {
  Char,       // a character key; Key::ch holds its code
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  Backspace,
  Tab,
  Escape,
  Enter,
  Break,       // Ctrl-C or Ctrl-Break
  Other,       // a key with no meaning for answers (function keys, ...)
  EndOfInput,  // the keyboard can deliver nothing more
};

struct Key {
  KeyKind kind = KeyKind::Other;
  unsigned char ch = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Drives and current directories -------------------------------------
  // The current drive letter, upper case.
  virtual char CurrentDrive() = 0;
  virtual bool DriveExists(char drive) = 0;
  // The current directory of a drive in DOS form: components upper case,
  // separated by '\', without a leading or trailing '\' (empty at the root).
  virtual Condition CurrentDirectory(char drive, std::string& dos_directory) = 0;

  // --- File handles --------------------------------------------------------
  // The DOS path is a full path such as "C:\WORK\PROG.BAS", or a reserved
  // device name such as "LPT1" (a reserved name as the last component, with or
  // without an extension, names the device in any directory). Opened for
  // writing, an existing entry is used only when it is the typed name itself,
  // that name in another letter case, or its short alias; any other entry
  // that only folds to the same DOS name is FileNotFound, so that the typed
  // name is created instead.
  virtual Condition OpenFile(const DosFileName& name, Access access, Handle& handle) = 0;
  // Creates (or empties) a file with normal attributes and opens it for
  // writing. The new host file gets the typed name, case kept.
  virtual Condition CreateFile(const DosFileName& name, Handle& handle) = 0;
  // got == 0 with Ok means the end of the data.
  virtual Condition Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  // A write of zero bytes cuts a file at its current position.
  virtual Condition Write(Handle handle, const char* data, std::size_t size,
                          std::size_t& written) = 0;
  virtual Condition SeekToStart(Handle handle) = 0;
  virtual Condition SeekToEnd(Handle handle) = 0;
  virtual Condition Close(Handle handle) = 0;
  virtual Condition IsCharacterDevice(Handle handle, bool& is_device) = 0;
  virtual Condition SetRawMode(Handle handle) = 0;
  // The identity of a regular file; nothing for devices.
  virtual std::optional<FileId> Identity(Handle handle) = 0;

  // --- Printer ports -------------------------------------------------------
  // The port's entry in the printer-port table, port 1 to 3; 0 when the
  // port is not installed.
  virtual std::uint16_t PrinterPortAddress(int port) = 0;
  // Whether the handle is redirected to a network printer.
  virtual bool IsNetworkPrinter(Handle handle) = 0;

  // --- Serial ports --------------------------------------------------------
  // Opens serial port 1 or 2 with the given settings; read, write and close
  // go through the handle functions above.
  virtual Condition OpenSerial(int port, const SerialSettings& settings, Handle& handle) = 0;
  // How many received bytes are waiting to be read.
  virtual std::size_t SerialBytesWaiting(Handle handle) = 0;

  // --- Console screen ------------------------------------------------------
  // Writes at the cursor. Printable codes show and move the cursor on,
  // wrapping before a character written past the last column; 7 beeps, 9 tabs
  // to the next multiple of 8, 10 and 13 go to column 1 of the next row, 11
  // homes, 12 clears and homes, 28 to 31 move right, left, up and down; other
  // codes below 32 and codes from 128 show as their glyphs. With standard
  // output redirected the bytes go there, each CR and each LF as CR LF.
  virtual void ScreenWrite(const char* data, std::size_t size) = 0;
  // Cursor to row 1, column 1; nothing is erased. Writes nothing when
  // standard output is redirected.
  virtual void CursorHome() = 0;
  virtual int ScreenWidth() = 0;
  // The cursor's column, counted from 0.
  virtual int CursorColumn() = 0;
  // The direct console output of the CONS: device: bytes go out one by one
  // as they are, without column keeping.
  virtual void DirectConsoleWrite(const char* data, std::size_t size) = 0;

  // --- Standard input and output ------------------------------------------
  // Bytes written straight to standard output, in order with the screen's
  // output (the beep, the default report).
  virtual void StandardOutputWrite(const char* data, std::size_t size) = 0;
  virtual bool StandardInputRedirected() = 0;
  virtual bool StandardOutputRedirected() = 0;
  // One byte of redirected standard input; -1 at its end.
  virtual int ReadInputByte() = 0;

  // --- Keyboard (standard input not redirected) ---------------------------
  // Waits for one key, not echoed.
  virtual Key ReadKey() = 0;
  virtual void DiscardTypeAhead() = 0;
  // Whether Ctrl-C has been pressed while no answer was being read.
  virtual bool BreakRequested() = 0;
  // A short fixed pause (about a tenth of a second).
  virtual void Pause() = 0;

  // --- Process -------------------------------------------------------------
  // The text after the program's name, as MS-DOS passes it: each argument
  // behind one blank, at most 126 characters, without the closing CR.
  virtual std::string CommandTail() = 0;
};

}  // namespace tav
