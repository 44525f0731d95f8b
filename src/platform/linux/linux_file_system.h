// Files and devices on Linux: drive C: is the host's root, printer and
// serial ports live in a device folder (/dev for the program, a test folder
// for the tests), and CON is the console.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/linux/host_file.h"
#include "platform/linux/terminal.h"

namespace tav {

class LinuxFileSystem : public FileSystem {
 public:
  // The console's files (CON) go through terminal, which must outlive this.
  LinuxFileSystem(std::string device_folder, Terminal& terminal);
  ~LinuxFileSystem() override;
  LinuxFileSystem(const LinuxFileSystem&) = delete;
  LinuxFileSystem& operator=(const LinuxFileSystem&) = delete;

  char CurrentDrive() override;
  bool DriveExists(char drive) override;
  Condition CurrentDirectory(char drive, std::string& dos_directory) override;

  Condition OpenForReading(const DosFileName& name, Handle& handle) override;
  Condition OpenForWriting(const DosFileName& name, Handle& handle, bool& existed) override;

  std::size_t BlockSize() override;
  Condition Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override;
  Condition Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
  Condition Truncate(Handle handle) override;
  Condition SeekToEnd(Handle handle) override;
  Condition Close(Handle handle) override;
  Condition IsCharacterDevice(Handle handle, bool& is_device) override;
  Condition SetRawMode(Handle handle) override;
  std::optional<FileId> Identity(Handle handle) override;

  void SetPrintTitle(const std::string& title) override { print_title_ = title; }
  Condition OpenPrinter(int port, bool raw, Handle& handle) override;
  std::uint16_t PrinterPortAddress(int port) override;
  bool IsNetworkPrinter(Handle handle) override;

  Condition OpenSerial(int port, const SerialSettings& settings, Handle& handle) override;
  std::size_t SerialBytesWaiting(Handle handle) override;

 private:
  Condition OpenReservedDevice(const std::string& device, bool writing, Handle& handle);
  Condition OpenConsole(bool writing, Handle& handle);
  // Opens a name relative to a folder's descriptor (a host path with
  // AT_FDCWD) without waiting for a device; a directory cannot be opened.
  Condition OpenHostEntry(int folder_fd, const std::string& name, int flags, Handle& handle);
  Handle Keep(std::unique_ptr<HostFile> file);
  HostFile* Find(Handle handle);

  std::string device_folder_;
  Terminal& terminal_;
  std::string print_title_;
  std::map<Handle, std::unique_ptr<HostFile>> files_;
  Handle next_handle_ = 5;  // after the five standard handles of DOS
};

}  // namespace tav
