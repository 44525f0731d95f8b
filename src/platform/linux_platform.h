// The platform on Linux: drive C: is the host's root, devices live in a
// device folder (/dev for the program, a test folder for the tests), and
// the console is the program's standard input and output.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/platform.h"
#include "platform/read_ahead.h"
#include "platform/terminal.h"

namespace tav {

class LinuxPlatform : public Platform {
 public:
  // Installs the break handler. argv[1..argc-1] make the command tail.
  LinuxPlatform(std::string device_folder, int argc, char** argv);
  ~LinuxPlatform() override;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  char CurrentDrive() override;
  bool DriveExists(char drive) override;
  Condition CurrentDirectory(char drive, std::string& dos_directory) override;

  Condition OpenFile(const DosFileName& name, Access access, Handle& handle) override;
  Condition CreateFile(const DosFileName& name, Handle& handle) override;
  Condition Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override;
  Condition Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
  Condition SeekToStart(Handle handle) override;
  Condition SeekToEnd(Handle handle) override;
  Condition Close(Handle handle) override;
  Condition IsCharacterDevice(Handle handle, bool& is_device) override;
  Condition SetRawMode(Handle handle) override;
  std::optional<FileId> Identity(Handle handle) override;

  std::uint16_t PrinterPortAddress(int port) override;
  bool IsNetworkPrinter(Handle handle) override;

  Condition OpenSerial(int port, const SerialSettings& settings, Handle& handle) override;
  std::size_t SerialBytesWaiting(Handle handle) override;

  void ScreenWrite(const char* data, std::size_t size) override;
  void CursorHome() override;
  int ScreenWidth() override;
  int CursorColumn() override;
  void DirectConsoleWrite(const char* data, std::size_t size) override;

  void StandardOutputWrite(const char* data, std::size_t size) override;
  bool StandardInputRedirected() override;
  bool StandardOutputRedirected() override;
  int ReadInputByte() override;

  Key ReadKey() override;
  void DiscardTypeAhead() override;
  bool BreakRequested() override;
  void Pause() override;

  std::string CommandTail() override;

 private:
  // What stands behind a handle besides its descriptor.
  enum class HandleKind : std::uint8_t {
    Plain,          // a host file or device
    Printer,        // a printer port's device
    ConsoleInput,   // CON read: standard input
    ConsoleOutput,  // CON written: the screen, through the console's buffer
  };

  Condition OpenReservedDevice(const std::string& device, Access access, Handle& handle);
  Condition OpenConsole(Access access, Handle& handle);
  Condition OpenPrinter(int port, Access access, Handle& handle);
  Condition OpenHostPath(const std::string& host_path, int flags, HandleKind kind, Handle& handle);
  Condition TruncateAtPosition(Handle handle);
  Condition Seek(Handle handle, int whence);
  const HandleKind* KindOf(Handle handle) const;

  static void FlushAtExit();

  std::string device_folder_;
  std::string command_tail_;
  Terminal terminal_;
  std::unordered_map<Handle, HandleKind> handles_;
  // Regular files open for reading are read in large blocks.
  std::unordered_map<Handle, ReadAhead> read_ahead_;
};

}  // namespace tav
