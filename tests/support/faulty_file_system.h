// A file system that forwards every call to another one and fails the calls
// its fault plan names: any file system of the program, in memory or on
// Linux, can be made to fail at any call or at any byte written.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/fault_plan.h"

namespace tav::test {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& target) : target_(target) {}

  // A failing call has no effect, but for Close, which still releases the
  // handle. See FaultPlan.
  void FailCall(long call, Condition condition) { plan_.FailCall(call, condition); }
  void ShortWriteAtCall(long call, std::size_t bytes_taken) { plan_.ShortWriteAtCall(call, bytes_taken); }
  void FailWriteAtByte(std::size_t byte, Condition condition) { plan_.FailWriteAtByte(byte, condition); }
  void ShortWriteAtByte(std::size_t byte) { plan_.ShortWriteAtByte(byte); }
  // The operation name of each counted call, in order.
  const std::vector<std::string>& CallLog() const { return plan_.CallLog(); }
  long CallCount() const { return plan_.CallCount(); }
  // Bytes taken by all writes so far.
  std::size_t BytesWritten() const { return plan_.BytesWritten(); }

  char CurrentDrive() override { return target_.CurrentDrive(); }
  bool DriveExists(char drive) override { return target_.DriveExists(drive); }
  Condition CurrentDirectory(char drive, std::string& dos_directory) override;
  Condition OpenForReading(const DosFileName& name, Handle& handle) override;
  Condition OpenForWriting(const DosFileName& name, Handle& handle, bool& existed) override;
  std::size_t BlockSize() override { return target_.BlockSize(); }
  Condition Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override;
  Condition Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
  Condition Truncate(Handle handle) override;
  Condition SeekToEnd(Handle handle) override;
  Condition Close(Handle handle) override;
  Condition IsCharacterDevice(Handle handle, bool& is_device) override;
  Condition SetRawMode(Handle handle) override;
  std::optional<FileId> Identity(Handle handle) override { return target_.Identity(handle); }
  void SetPrintTitle(const std::string& title) override { target_.SetPrintTitle(title); }
  Condition OpenPrinter(int port, bool raw, Handle& handle) override;
  std::uint16_t PrinterPortAddress(int port) override { return target_.PrinterPortAddress(port); }
  bool IsNetworkPrinter(Handle handle) override { return target_.IsNetworkPrinter(handle); }
  Condition OpenSerial(int port, const SerialSettings& settings, Handle& handle) override;
  std::size_t SerialBytesWaiting(Handle handle) override { return target_.SerialBytesWaiting(handle); }

 private:
  FileSystem& target_;
  FaultPlan plan_;
};

}  // namespace tav::test
