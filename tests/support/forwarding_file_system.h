// A file system that forwards every call to another one: the base of a
// test's file system that changes a few calls and leaves all others as they
// are.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tav::test {

// Passes each operation straight to a file system it refers to but does not own, and hands back
// the target's results and opened files unchanged. A derived class overrides the operations it
// wants to alter and calls this class's version by its qualified name to go on to the target, as
// FaultyFileSystem does. Since it is a FileSystem itself, one such layer can be the target of
// another.
class ForwardingFileSystem : public FileSystem {
 public:
  // The target must outlive this object, which keeps just a reference to it.
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  char CurrentDrive() override { return target_.CurrentDrive(); }
  bool DriveExists(char drive) override { return target_.DriveExists(drive); }
  Condition CurrentDirectory(char drive, std::string& dos_directory) override {
    return target_.CurrentDirectory(drive, dos_directory);
  }
  Condition OpenForReading(const DosFileName& name, OpenedForReading& opened) override {
    return target_.OpenForReading(name, opened);
  }
  Condition OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) override {
    return target_.OpenForWriting(name, opened, existed);
  }
  std::size_t BlockSize() override { return target_.BlockSize(); }
  Condition OpenStandardOutput(std::unique_ptr<OutputFile>& file) override { return target_.OpenStandardOutput(file); }
  std::optional<FileId> StandardStreamIdentity(StandardStream stream) override {
    return target_.StandardStreamIdentity(stream);
  }
  Condition OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) override {
    return target_.OpenPrinter(request, file);
  }
  std::uint16_t PrinterPortAddress(int port) override { return target_.PrinterPortAddress(port); }
  Condition OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) override {
    return target_.OpenSerial(port, settings, file);
  }
  PaperSettings SystemPaperSettings() override { return target_.SystemPaperSettings(); }

 private:
  // Private, so derived classes reach the target through the forwarding methods alone.
  FileSystem& target_;
};

}  // namespace tav::test
