// A file system that fails the calls its fault plan names.
#include "support/faulty_file_system.h"

#include <variant>

namespace tav::test {
namespace {

// Each kind of file is wrapped in a FaultyFile of its interface: its calls
// are counted and failed by the plan, then forwarded to the file itself.
// The calls each interface adds are added, by the layers below, to the
// Close that every file has.
template <typename Interface>
class FaultyBase : public Interface {
 public:
  // The wrapper owns the target but only refers to the plan, which must outlive every file wrapped
  // with it.
  FaultyBase(std::unique_ptr<Interface> target, FaultPlan& plan) : target_(std::move(target)), plan_(plan) {}

  // A failing close still releases the file.
  Condition Close() override {
    std::optional<Condition> failure = plan_.CountCall("Close");
    Condition condition = target_->Close();
    // A planned condition hides whatever the target's own close gave.
    return failure ? *failure : condition;
  }

 protected:
  Interface& target() const { return *target_; }
  FaultPlan& plan() const { return plan_; }

 private:
  std::unique_ptr<Interface> target_;
  FaultPlan& plan_;
};

// A read that would give the plan's bad byte fails, wherever it starts.
template <typename Base>
class FaultyRead : public Base {
 public:
  using Base::Base;
  Condition Read(char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (auto failure = this->plan().CountCall("Read")) return *failure;
    // Asked after counting, so a read stopped by the bad byte still takes a call number. With byte
    // 513 bad, a read of 1024 from the start gives nothing, while one of 512 passes and the next
    // one fails.
    if (auto failure = this->plan().ReadFault(position_, size)) return *failure;
    const Condition condition = this->target().Read(buffer, size, got);
    // Advances by what the target gave, not by size, since a read may come back short. The
    // failures above leave it alone, so a retry meets the bad byte again.
    position_ += got;
    return condition;
  }

 private:
  std::uint64_t position_ = 0;
};

// Only the bytes the plan lets through reach the target; a write cut short
// by the plan reports the plan's condition once the target took them all.
template <typename Base>
class FaultyWrite : public Base {
 public:
  using Base::Base;
  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    FaultPlan& plan = this->plan();
    if (auto failure = plan.CountCall("Write")) return *failure;
    // Must follow CountCall on the same thread, because the limit is looked up by the number that
    // call was given.
    const std::size_t limit = plan.WriteLimit(size);
    Condition condition = limit > 0 ? this->target().Write(data, limit, written) : Condition::Ok;
    // Added before CutCondition is asked, which compares this running total with the byte of the
    // cut.
    plan.CountWritten(written);
    // The target's own failure comes first. If a write of 100 is limited to 40 and the target
    // takes only 30, the cut is not reached yet and the caller sees Ok with 30.
    if (condition == Condition::Ok && limit < size && written == limit) return plan.CutCondition();
    return condition;
  }
};

// The layer for devices, set on top of the read or the write layer. A planned failure returns
// before the target is asked, so the device's mode stays as it was.
template <typename Base>
class FaultyRawMode : public Base {
 public:
  using Base::Base;
  Condition SetRawMode() override {
    if (auto failure = this->plan().CountCall("SetRawMode")) return *failure;
    return this->target().SetRawMode();
  }
};

// Has no general definition, so wrapping an interface without a specialization below does not
// compile, rather than letting its calls go uncounted.
template <typename Interface>
class FaultyFile;

template <>
class FaultyFile<RegularInputFile> final : public FaultyRead<FaultyBase<RegularInputFile>> {
 public:
  using FaultyRead::FaultyRead;
  Condition Size(std::uint64_t& size) override {
    if (auto failure = plan().CountCall("Size")) return *failure;
    return target().Size(size);
  }
  // Checks the bad byte against the offset it is given and leaves position_ alone, so reads at an
  // offset do not shift where the next Read is checked.
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (auto failure = plan().CountCall("ReadAt")) return *failure;
    if (auto failure = plan().ReadFault(offset, size)) return *failure;
    return target().ReadAt(offset, buffer, size, got);
  }
  // Forwarded without a count: it returns no Condition to fail with, and counting it would shift
  // the call numbers that tests plan by.
  std::optional<std::tm> ModificationTime() const override { return target().ModificationTime(); }
};

// The layers nest from the inside out: FaultyBase holds the device, FaultyRead adds Read and
// FaultyRawMode adds SetRawMode. The inherited constructors pass the target and the plan inwards.
template <>
class FaultyFile<DeviceInputFile> final : public FaultyRawMode<FaultyRead<FaultyBase<DeviceInputFile>>> {
  using FaultyRawMode::FaultyRawMode;
};

template <>
class FaultyFile<OutputFile> final : public FaultyWrite<FaultyBase<OutputFile>> {
  using FaultyWrite::FaultyWrite;
};

template <>
class FaultyFile<DeviceOutputFile> final : public FaultyRawMode<FaultyWrite<FaultyBase<DeviceOutputFile>>> {
  using FaultyRawMode::FaultyRawMode;
};

template <>
class FaultyFile<RegularOutputFile> final : public FaultyWrite<FaultyBase<RegularOutputFile>> {
 public:
  using FaultyWrite::FaultyWrite;
  // Truncating does not lower the plan's count of bytes written, which runs on over all files.
  Condition Truncate() override {
    if (auto failure = plan().CountCall("Truncate")) return *failure;
    return target().Truncate();
  }
  Condition SeekToEnd() override {
    if (auto failure = plan().CountCall("SeekToEnd")) return *failure;
    return target().SeekToEnd();
  }
};

template <>
class FaultyFile<PrinterFile> final : public FaultyWrite<FaultyBase<PrinterFile>> {
 public:
  using FaultyWrite::FaultyWrite;
  bool IsNetworkPrinter() const override { return target().IsNetworkPrinter(); }
  bool TakesPdf() const override { return target().TakesPdf(); }
  std::optional<PaperSize> DefaultPaper() const override { return target().DefaultPaper(); }
};

// Both layers sit on one FaultyBase, so reads and writes share a call sequence, while position_
// follows the bytes read alone.
template <>
class FaultyFile<SerialFile> final : public FaultyWrite<FaultyRead<FaultyBase<SerialFile>>> {
 public:
  using FaultyWrite::FaultyWrite;
  std::size_t BytesWaiting() override { return target().BytesWaiting(); }
};

// Swaps the file for its wrapper in place: the old pointer moves into the wrapper, which the
// caller then holds under the same interface type.
template <typename Interface>
void Wrap(std::unique_ptr<Interface>& file, FaultPlan& plan) {
  file = std::make_unique<FaultyFile<Interface>>(std::move(file), plan);
}

// Wraps whichever alternative is held without changing which one it is, so the caller still sees a
// regular file or a device as before.
template <typename Regular, typename Device>
void Wrap(OpenedFile<Regular, Device>& opened, FaultPlan& plan) {
  std::visit([&](auto& file) { Wrap(file, plan); }, opened.file);
}

}  // namespace

// The open fills a local, so after a failure handed still has what the caller put there. A planned
// failure returns before open runs, so nothing is opened or created on the target.
template <typename Handed, typename Open>
Condition FaultyFileSystem::Opening(const char* method, Handed& handed, Open open) {
  if (auto failure = plan_.CountCall(method)) return *failure;
  Handed opened;
  Condition condition = open(opened);
  if (condition != Condition::Ok) return condition;
  Wrap(opened, plan_);
  handed = std::move(opened);
  return condition;
}

Condition FaultyFileSystem::CurrentDirectory(char drive, std::string& dos_directory) {
  if (auto failure = plan_.CountCall("CurrentDirectory")) return *failure;
  // The base is named to reach the target; an unqualified call would come back to this override
  // without end.
  return ForwardingFileSystem::CurrentDirectory(drive, dos_directory);
}

Condition FaultyFileSystem::OpenForReading(const DosFileName& name, OpenedForReading& opened) {
  return Opening("OpenForReading", opened,
                 [&](OpenedForReading& target) { return ForwardingFileSystem::OpenForReading(name, target); });
}

Condition FaultyFileSystem::OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) {
  // existed goes straight to the target, not through a local as the file does, so a planned
  // failure leaves it as the caller set it.
  return Opening("OpenForWriting", opened, [&](OpenedForWriting& target) {
    return ForwardingFileSystem::OpenForWriting(name, target, existed);
  });
}

Condition FaultyFileSystem::OpenStandardOutput(std::unique_ptr<OutputFile>& file) {
  return Opening("OpenStandardOutput", file,
                 [&](std::unique_ptr<OutputFile>& target) { return ForwardingFileSystem::OpenStandardOutput(target); });
}

Condition FaultyFileSystem::OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) {
  return Opening("OpenPrinter", file, [&](std::unique_ptr<PrinterFile>& target) {
    return ForwardingFileSystem::OpenPrinter(request, target);
  });
}

Condition FaultyFileSystem::OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) {
  return Opening("OpenSerial", file, [&](std::unique_ptr<SerialFile>& target) {
    return ForwardingFileSystem::OpenSerial(port, settings, target);
  });
}

}  // namespace tav::test
