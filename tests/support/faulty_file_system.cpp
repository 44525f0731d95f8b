// A file system that fails the calls its fault plan names.
#include "support/faulty_file_system.h"

namespace tav::test {

Condition FaultyFileSystem::CurrentDirectory(char drive, std::string& dos_directory) {
  if (auto failure = plan_.CountCall("CurrentDirectory")) return *failure;
  return target_.CurrentDirectory(drive, dos_directory);
}

Condition FaultyFileSystem::OpenForReading(const DosFileName& name, Handle& handle) {
  if (auto failure = plan_.CountCall("OpenForReading")) return *failure;
  return target_.OpenForReading(name, handle);
}

Condition FaultyFileSystem::OpenForWriting(const DosFileName& name, Handle& handle, bool& existed) {
  if (auto failure = plan_.CountCall("OpenForWriting")) return *failure;
  return target_.OpenForWriting(name, handle, existed);
}

Condition FaultyFileSystem::Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (auto failure = plan_.CountCall("Read")) return *failure;
  return target_.Read(handle, buffer, size, got);
}

// Only the bytes the plan lets through reach the target; a write cut short
// by the plan reports the plan's condition once the target took them all.
Condition FaultyFileSystem::Write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (auto failure = plan_.CountCall("Write")) return *failure;
  const std::size_t limit = plan_.WriteLimit(size);
  Condition condition = limit > 0 ? target_.Write(handle, data, limit, written) : Condition::Ok;
  plan_.CountWritten(written);
  if (condition == Condition::Ok && limit < size && written == limit) return plan_.CutCondition();
  return condition;
}

Condition FaultyFileSystem::Truncate(Handle handle) {
  if (auto failure = plan_.CountCall("Truncate")) return *failure;
  return target_.Truncate(handle);
}

Condition FaultyFileSystem::SeekToEnd(Handle handle) {
  if (auto failure = plan_.CountCall("SeekToEnd")) return *failure;
  return target_.SeekToEnd(handle);
}

Condition FaultyFileSystem::Close(Handle handle) {
  std::optional<Condition> failure = plan_.CountCall("Close");
  Condition condition = target_.Close(handle);
  return failure ? *failure : condition;
}

Condition FaultyFileSystem::IsCharacterDevice(Handle handle, bool& is_device) {
  if (auto failure = plan_.CountCall("IsCharacterDevice")) return *failure;
  return target_.IsCharacterDevice(handle, is_device);
}

Condition FaultyFileSystem::SetRawMode(Handle handle) {
  if (auto failure = plan_.CountCall("SetRawMode")) return *failure;
  return target_.SetRawMode(handle);
}

Condition FaultyFileSystem::OpenPrinter(int port, bool raw, Handle& handle) {
  if (auto failure = plan_.CountCall("OpenPrinter")) return *failure;
  return target_.OpenPrinter(port, raw, handle);
}

Condition FaultyFileSystem::OpenSerial(int port, const SerialSettings& settings, Handle& handle) {
  if (auto failure = plan_.CountCall("OpenSerial")) return *failure;
  return target_.OpenSerial(port, settings, handle);
}

}  // namespace tav::test
