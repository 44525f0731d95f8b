// A file system that fails the calls its fault plan names.
#include "support/faulty_file_system.h"

namespace tav::test {
namespace {

class FaultyFile : public ForwardingFile {
 public:
  FaultyFile(std::unique_ptr<File> target, FaultPlan& plan) : ForwardingFile(std::move(target)), plan_(plan) {}

  Condition Read(char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (auto failure = plan_.CountCall("Read")) return *failure;
    if (auto failure = plan_.ReadFault(position_, size)) return *failure;
    const Condition condition = ForwardingFile::Read(buffer, size, got);
    position_ += got;
    return condition;
  }
  Condition Size(std::uint64_t& size) override {
    if (auto failure = plan_.CountCall("Size")) return *failure;
    return ForwardingFile::Size(size);
  }
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (auto failure = plan_.CountCall("ReadAt")) return *failure;
    if (auto failure = plan_.ReadFault(offset, size)) return *failure;
    return ForwardingFile::ReadAt(offset, buffer, size, got);
  }
  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Truncate() override {
    if (auto failure = plan_.CountCall("Truncate")) return *failure;
    return ForwardingFile::Truncate();
  }
  Condition SeekToEnd() override {
    if (auto failure = plan_.CountCall("SeekToEnd")) return *failure;
    return ForwardingFile::SeekToEnd();
  }
  // A failing close still releases the file.
  Condition Close() override {
    std::optional<Condition> failure = plan_.CountCall("Close");
    Condition condition = ForwardingFile::Close();
    return failure ? *failure : condition;
  }
  Condition IsCharacterDevice(bool& is_device) override {
    if (auto failure = plan_.CountCall("IsCharacterDevice")) return *failure;
    return ForwardingFile::IsCharacterDevice(is_device);
  }
  Condition SetRawMode() override {
    if (auto failure = plan_.CountCall("SetRawMode")) return *failure;
    return ForwardingFile::SetRawMode();
  }

 private:
  FaultPlan& plan_;
  std::uint64_t position_ = 0;  // of Read
};

// Only the bytes the plan lets through reach the target; a write cut short
// by the plan reports the plan's condition once the target took them all.
Condition FaultyFile::Write(const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (auto failure = plan_.CountCall("Write")) return *failure;
  const std::size_t limit = plan_.WriteLimit(size);
  Condition condition = limit > 0 ? ForwardingFile::Write(data, limit, written) : Condition::Ok;
  plan_.CountWritten(written);
  if (condition == Condition::Ok && limit < size && written == limit) return plan_.CutCondition();
  return condition;
}

}  // namespace

template <typename Open>
Condition FaultyFileSystem::Opening(const char* method, std::unique_ptr<File>& file, Open open) {
  if (auto failure = plan_.CountCall(method)) return *failure;
  std::unique_ptr<File> opened;
  Condition condition = open(opened);
  if (condition == Condition::Ok) file = std::make_unique<FaultyFile>(std::move(opened), plan_);
  return condition;
}

Condition FaultyFileSystem::CurrentDirectory(char drive, std::string& dos_directory) {
  if (auto failure = plan_.CountCall("CurrentDirectory")) return *failure;
  return ForwardingFileSystem::CurrentDirectory(drive, dos_directory);
}

Condition FaultyFileSystem::OpenForReading(const DosFileName& name, std::unique_ptr<File>& file) {
  return Opening("OpenForReading", file,
                 [&](std::unique_ptr<File>& opened) { return ForwardingFileSystem::OpenForReading(name, opened); });
}

Condition FaultyFileSystem::OpenForWriting(const DosFileName& name, std::unique_ptr<File>& file, bool& existed) {
  return Opening("OpenForWriting", file, [&](std::unique_ptr<File>& opened) {
    return ForwardingFileSystem::OpenForWriting(name, opened, existed);
  });
}

Condition FaultyFileSystem::OpenStandardOutput(std::unique_ptr<File>& file) {
  return Opening("OpenStandardOutput", file,
                 [&](std::unique_ptr<File>& opened) { return ForwardingFileSystem::OpenStandardOutput(opened); });
}

Condition FaultyFileSystem::OpenPrinter(const PrintRequest& request, std::unique_ptr<File>& file) {
  return Opening("OpenPrinter", file,
                 [&](std::unique_ptr<File>& opened) { return ForwardingFileSystem::OpenPrinter(request, opened); });
}

Condition FaultyFileSystem::OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<File>& file) {
  return Opening("OpenSerial", file, [&](std::unique_ptr<File>& opened) {
    return ForwardingFileSystem::OpenSerial(port, settings, opened);
  });
}

}  // namespace tav::test
