// Files and devices on Linux: drive C: is the host's root, printer and
// serial ports live in a device folder (/dev for the program, a test folder
// for the tests), and CON is the console.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/note_writer.h"
#include "platform/linux/console/linux_console.h"
#include "platform/linux/names/host_paths.h"

namespace tav {

class PrintSpooler;

class LinuxFileSystem : public FileSystem {
 public:
  // The console's files (CON) go through the console, which must outlive this;
  // notes go to note, or nowhere. Standard output is taken here, before any
  // file is opened, so that none opened later takes its place when the
  // program was started with it closed.
  LinuxFileSystem(std::string device_folder, LinuxConsole& console, NoteWriter note = {});
  // The files it opened must be gone by then: a printer port on the print
  // spooler shares the spooler's worker thread, which ends here.
  ~LinuxFileSystem() override;
  LinuxFileSystem(const LinuxFileSystem&) = delete;
  LinuxFileSystem& operator=(const LinuxFileSystem&) = delete;

  char CurrentDrive() override;
  bool DriveExists(char drive) override;
  Condition CurrentDirectory(char drive, std::string& dos_directory) override;

  Condition OpenForReading(const DosFileName& name, OpenedForReading& opened) override;
  Condition OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) override;
  std::size_t BlockSize() override;

  // The process's standard output as it was when this was made, with the
  // console's screen written out before each write.
  Condition OpenStandardOutput(std::unique_ptr<OutputFile>& file) override;
  std::optional<FileId> StandardStreamIdentity(StandardStream stream) override;

  Condition OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) override;
  std::uint16_t PrinterPortAddress(int port) override;

  Condition OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) override;

  // The paper settings as Debian's tools find them.
  PaperSettings SystemPaperSettings() override;

 private:
  template <typename Opened>
  Condition OpenReservedDevice(const std::string& device, Opened& opened);
  // Opens a name relative to a folder's descriptor (a host path with
  // AT_FDCWD) without waiting for a device; a directory cannot be opened.
  template <typename Opened>
  Condition OpenHostEntry(int folder_fd, const std::string& name, int flags, Opened& opened);

  std::string device_folder_;
  LinuxConsole& console_;
  Descriptor standard_output_;
  NoteWriter note_;
  std::unique_ptr<PrintSpooler> spooler_;
  WorkingDirectory working_;
};

}  // namespace tav
