// A file system that forwards every call to another one, and a file that
// forwards every call to another file: the base of a test's file system
// that changes a few calls and leaves all others as they are.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace tav::test {

class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> target) : target_(std::move(target)) {}

  Condition Read(char* buffer, std::size_t size, std::size_t& got) override {
    return target_->Read(buffer, size, got);
  }
  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    return target_->Write(data, size, written);
  }
  Condition Size(std::uint64_t& size) override { return target_->Size(size); }
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    return target_->ReadAt(offset, buffer, size, got);
  }
  Condition Truncate() override { return target_->Truncate(); }
  Condition SeekToEnd() override { return target_->SeekToEnd(); }
  Condition Close() override { return target_->Close(); }
  Condition IsCharacterDevice(bool& is_device) override { return target_->IsCharacterDevice(is_device); }
  Condition SetRawMode() override { return target_->SetRawMode(); }
  std::optional<FileId> Identity() const override { return target_->Identity(); }
  bool IsNetworkPrinter() const override { return target_->IsNetworkPrinter(); }
  std::size_t BytesWaiting() override { return target_->BytesWaiting(); }

 private:
  std::unique_ptr<File> target_;
};

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  char CurrentDrive() override { return target_.CurrentDrive(); }
  bool DriveExists(char drive) override { return target_.DriveExists(drive); }
  Condition CurrentDirectory(char drive, std::string& dos_directory) override {
    return target_.CurrentDirectory(drive, dos_directory);
  }
  Condition OpenForReading(const DosFileName& name, std::unique_ptr<File>& file) override {
    return target_.OpenForReading(name, file);
  }
  Condition OpenForWriting(const DosFileName& name, std::unique_ptr<File>& file, bool& existed) override {
    return target_.OpenForWriting(name, file, existed);
  }
  std::size_t BlockSize() override { return target_.BlockSize(); }
  Condition OpenStandardOutput(std::unique_ptr<File>& file) override { return target_.OpenStandardOutput(file); }
  std::optional<FileId> StandardStreamIdentity(StandardStream stream) override {
    return target_.StandardStreamIdentity(stream);
  }
  Condition OpenPrinter(const PrintRequest& request, std::unique_ptr<File>& file) override {
    return target_.OpenPrinter(request, file);
  }
  std::uint16_t PrinterPortAddress(int port) override { return target_.PrinterPortAddress(port); }
  Condition OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<File>& file) override {
    return target_.OpenSerial(port, settings, file);
  }

 private:
  FileSystem& target_;
};

}  // namespace tav::test
