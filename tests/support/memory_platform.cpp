// The platform of the tests, all in memory.
#include "support/memory_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/printer_port_table.h"

namespace tav::test {
namespace {

// Keeps disks, devices, screen and keyboard in memory, so that a test can set them up, run code
// against them and look at what it left. Paths become upper-case keys, by which files, directories
// and devices are found. An open call hands out an object that shares the MemoryFile or
// MemoryDevice with the platform, so written bytes show at once in FileBytes or DeviceOutput. Such
// objects refer to the platform and count themselves in open_files_, so it must outlive them.
// Screen output passes through ScreenBytesTaken, whose count decides when WriteCondition reports a
// failure.
const std::array<std::string, 11> kReservedNames = {"CON",  "PRN",  "AUX",  "NUL",  "LPT1", "LPT2",
                                                    "LPT3", "COM1", "COM2", "COM3", "COM4"};

// Changes ASCII letters only; bytes above 127 stay as they are, whatever the locale.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The reserved device a path's last component names, before any
// extension, or nothing.
std::optional<std::string> ReservedName(const std::string& key) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole key is
  // taken. "C:\OUT\LPT1.TXT" gives "LPT1".
  std::string last = key.substr(key.find_last_of("\\:") + 1);
  last = last.substr(0, last.find('.'));
  if (std::find(kReservedNames.begin(), kReservedNames.end(), last) == kReservedNames.end()) return std::nullopt;
  return last;
}

// The key of a path: upper case, '\' between components, no trailing '\'.
std::string PathKey(const std::string& path) {
  // "c:/work/" becomes "C:\WORK", and "C:\" becomes "C:", the same key that DriveKey makes for the
  // root. The current directory is not applied here.
  std::string key = Upper(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

char UpperDrive(char drive) { return Upper(std::string{drive})[0]; }

// The key of a drive's root directory: "C:".
std::string DriveKey(char drive) { return std::string{UpperDrive(drive), ':'}; }

// The directory holding the key; empty for a drive's root.
std::string ParentKey(const std::string& key) {
  std::size_t separator = key.rfind('\\');
  return separator == std::string::npos ? std::string() : key.substr(0, separator);
}

// The key of the device a path names: the bare reserved name, or the path.
std::string DeviceKey(const std::string& key) {
  // Used both to register and to find a device, so PRN and LPT1 reach one device, as do AUX and
  // COM1.
  std::optional<std::string> device = ReservedName(key);
  if (!device) return key;
  if (*device == "PRN") return "LPT1";
  if (*device == "AUX") return "COM1";
  return *device;
}

// What a redirected standard output gets of the screen's text: each CR and
// each LF as CR LF.
std::string WithCrLf(std::string_view text) {
  std::string bytes;
  for (char byte : text) {
    // A CR LF pair is two line ends here: "a\r\nb" becomes "a\r\n\r\nb".
    if (byte == '\r' || byte == '\n') {
      bytes += "\r\n";
    } else {
      bytes += byte;
    }
  }
  return bytes;
}

std::string PrinterName(int port) { return "LPT" + std::to_string(port); }
std::string SerialName(int port) { return "COM" + std::to_string(port); }

}  // namespace

MemoryPlatform::MemoryPlatform() { AddDrive('C'); }

// --- Drives and directories ------------------------------------------------

void MemoryPlatform::AddDrive(char drive) { directories_.insert(DriveKey(drive)); }

void MemoryPlatform::SetCurrentDrive(char drive) {
  AddDrive(drive);
  current_drive_ = UpperDrive(drive);
}

void MemoryPlatform::SetCurrentDirectory(const std::string& directory) {
  SetCurrentDirectory(current_drive_, directory);
}

void MemoryPlatform::SetCurrentDirectory(char drive, const std::string& directory) {
  std::string key = PathKey(directory);
  // The directory is kept without a leading separator: "\work\" is stored as "WORK" and registered
  // as "C:\WORK" on drive C. The root is stored as an empty string.
  key.erase(0, key.find_first_not_of('\\'));
  std::string drive_key = DriveKey(drive);
  current_directories_[UpperDrive(drive)] = key;
  AddDirectory(key.empty() ? drive_key : drive_key + '\\' + key);
}

void MemoryPlatform::SetCurrentDirectoryUnreadable(Condition condition) {
  current_directory_failure_ = condition;
}

void MemoryPlatform::AddDirectory(const std::string& path) {
  // Climbs to the root, so every ancestor is registered too: "C:\A\B" adds itself, "C:\A" and
  // "C:". ParentExists relies on this.
  for (std::string key = PathKey(path); !key.empty(); key = ParentKey(key)) directories_.insert(key);
}

void MemoryPlatform::SetDirectoryFull(const std::string& directory) {
  full_directories_.insert(PathKey(directory));
}

// --- Files -------------------------------------------------------------------

void MemoryPlatform::AddFile(const std::string& path, std::string bytes) {
  std::string key = PathKey(path);
  AddDirectory(ParentKey(key));
  // Adding a path again puts a new file with a new id there. A link or an opened object keeps the
  // earlier file and its bytes.
  files_[key] = std::make_shared<MemoryFile>(MemoryFile{next_file_id_++, std::move(bytes), false, false, std::nullopt});
}

void MemoryPlatform::AddLink(const std::string& alias, const std::string& target) {
  std::shared_ptr<MemoryFile> file = ExistingFile(target, "AddLink");
  if (!file) return;
  std::string key = PathKey(alias);
  AddDirectory(ParentKey(key));
  // Both keys hold the same file, so its bytes, flags and id are shared, and DiskBytesUsed counts
  // it once.
  files_[key] = file;
}

void MemoryPlatform::SetReadOnly(const std::string& path) {
  if (std::shared_ptr<MemoryFile> file = ExistingFile(path, "SetReadOnly")) file->read_only = true;
}

void MemoryPlatform::SetLocked(const std::string& path) {
  if (std::shared_ptr<MemoryFile> file = ExistingFile(path, "SetLocked")) file->locked = true;
}

void MemoryPlatform::SetDiskCapacity(std::size_t bytes) { disk_capacity_ = bytes; }

std::optional<std::string> MemoryPlatform::FileBytes(const std::string& path) const {
  std::shared_ptr<MemoryFile> file = FileAt(PathKey(path));
  if (!file) return std::nullopt;
  return file->bytes;
}

bool MemoryPlatform::Exists(const std::string& path) const {
  std::string key = PathKey(path);
  return files_.contains(key) || directories_.contains(key);
}

std::optional<std::string> MemoryPlatform::CreatedName(const std::string& path) const {
  std::shared_ptr<MemoryFile> file = FileAt(PathKey(path));
  if (!file) return std::nullopt;
  return file->created_name;
}

void MemoryPlatform::SetModificationTime(const std::string& path, const std::tm& time) {
  if (std::shared_ptr<MemoryFile> file = ExistingFile(path, "SetModificationTime")) file->modified = time;
}

std::shared_ptr<MemoryPlatform::MemoryFile> MemoryPlatform::FileAt(const std::string& key) const {
  auto found = files_.find(key);
  return found == files_.end() ? nullptr : found->second;
}

std::shared_ptr<MemoryPlatform::MemoryFile> MemoryPlatform::ExistingFile(const std::string& path,
                                                                         const char* purpose) const {
  std::shared_ptr<MemoryFile> file = FileAt(PathKey(path));
  // ADD_FAILURE marks the test as failed but lets it go on, so callers must still check for null.
  if (!file) ADD_FAILURE() << purpose << ": no file " << path;
  return file;
}

// --- Devices -----------------------------------------------------------------

void MemoryPlatform::AddCharacterDevice(const std::string& name, CharacterDeviceOptions options) {
  auto device = std::make_shared<MemoryDevice>();
  device->options = std::move(options);
  // A device already under this key is replaced, and its output and settings go with it. Objects
  // opened on the old one keep it.
  devices_[DeviceKey(PathKey(name))] = device;
}

std::string MemoryPlatform::DeviceOutput(const std::string& name) const {
  std::shared_ptr<MemoryDevice> device = DeviceAt(name);
  return device ? device->output : std::string();
}

bool MemoryPlatform::DeviceInRawMode(const std::string& name) const {
  std::shared_ptr<MemoryDevice> device = DeviceAt(name);
  return device && device->raw;
}

void MemoryPlatform::InstallPrinter(int port) {
  AddCharacterDevice(PrinterName(port));
  // The address is what sets an installed port apart from a device added by AddCharacterDevice
  // alone, for which PrinterPortAddress gives 0.
  printer_addresses_[port] = InstalledPortAddress(port);
}

void MemoryPlatform::SetNetworkPrinter(int port) {
  // An existing device is kept, with the output it has gathered. InstallPrinter called after this
  // would put a new device in its place and set the port address again, so it has to come first.
  if (!DeviceAt(PrinterName(port))) AddCharacterDevice(PrinterName(port));
  DeviceAt(PrinterName(port))->network_printer = true;
  printer_addresses_.erase(port);
}

void MemoryPlatform::SetPrinterTakesPdf(int port, std::optional<PaperSize> paper) {
  if (!DeviceAt(PrinterName(port))) AddCharacterDevice(PrinterName(port));
  DeviceAt(PrinterName(port))->takes_pdf = true;
  DeviceAt(PrinterName(port))->paper = paper;
}

std::string MemoryPlatform::PrinterBytes(int port) const { return DeviceOutput(PrinterName(port)); }

void MemoryPlatform::InstallSerial(int port) { AddCharacterDevice(SerialName(port)); }

void MemoryPlatform::SerialReceive(int port, std::string_view bytes) {
  std::shared_ptr<MemoryDevice> device = DeviceAt(SerialName(port));
  if (!device) {
    ADD_FAILURE() << "SerialReceive: serial port " << port << " not installed";
    return;
  }
  // Appending leaves input_read alone, so unread bytes are still delivered first, and a port that
  // is already open sees the new ones in BytesWaiting.
  device->options.input += bytes;
}

std::string MemoryPlatform::SerialBytesSent(int port) const { return DeviceOutput(SerialName(port)); }

std::optional<SerialSettings> MemoryPlatform::SerialSettingsOf(int port) const {
  std::shared_ptr<MemoryDevice> device = DeviceAt(SerialName(port));
  if (!device) return std::nullopt;
  return device->serial_settings;
}

std::shared_ptr<MemoryPlatform::MemoryDevice> MemoryPlatform::DeviceAt(const std::string& name) const {
  auto found = devices_.find(DeviceKey(PathKey(name)));
  return found == devices_.end() ? nullptr : found->second;
}

namespace {

// PRN and LPT1 to LPT3 are printer ports, which OpenPrinter opens.
bool NamesPrinter(const std::string& key) {
  std::optional<std::string> device = ReservedName(key);
  return device && (*device == "PRN" || device->starts_with("LPT"));
}

}  // namespace

// A host path from the command line names the host entry it spells,
// whatever it is called.
bool MemoryPlatform::NamesDevice(const DosFileName& name, const std::string& key) const {
  // A host path that ends in a reserved word is not taken for a device by that word, though a
  // device registered under the full key still is. A reserved name counts even when nothing is
  // installed, so opening it ends in UnitUnknown instead of creating a file.
  return (name.host_path.empty() && ReservedName(key)) || devices_.contains(key);
}

// --- Platform: drives and directories ----------------------------------------

bool MemoryPlatform::DriveExists(char drive) { return directories_.contains(DriveKey(drive)); }

Condition MemoryPlatform::CurrentDirectory(char drive, std::string& dos_directory) {
  // A failure set by the test comes before the drive check, so it is given for a missing drive as
  // well.
  if (current_directory_failure_) return *current_directory_failure_;
  if (!DriveExists(drive)) return Condition::UnitUnknown;
  auto found = current_directories_.find(UpperDrive(drive));
  // A drive whose directory was never set is at its root, given as an empty string.
  dos_directory = found == current_directories_.end() ? std::string() : found->second;
  return Condition::Ok;
}

// --- Platform: the files it hands back -------------------------------------------

Condition MemoryPlatform::MemoryDevice::Give(char* buffer, std::size_t size, std::size_t& got) {
  // A max_read of 0 means no limit. With a limit of 4 and 6 bytes left, reads of 10 get 4, then 2,
  // then 0. The end is told by the count of 0, while the condition stays Ok.
  const std::size_t most = options.max_read > 0 ? std::min(size, options.max_read) : size;
  got = std::min(most, options.input.size() - input_read);
  std::copy_n(options.input.data() + input_read, got, buffer);
  input_read += got;
  return Condition::Ok;
}

Condition MemoryPlatform::MemoryDevice::Take(const char* data, std::size_t size, std::size_t& written) {
  // A short write is Ok too: with max_write at 3, a write of 10 takes 3, and the caller must offer
  // the other 7 again.
  written = options.max_write > 0 ? std::min(size, options.max_write) : size;
  output.append(data, written);
  return Condition::Ok;
}

Condition MemoryPlatform::MemoryDevice::MakeRaw() {
  if (options.refuses_raw_mode) return Condition::AccessDenied;
  // The mode belongs to the device and not to the opened object, so it outlasts a close and
  // DeviceInRawMode can still see it.
  raw = true;
  return Condition::Ok;
}

// Counted among the open files from its opening to its close or its drop.
// Once closed it refuses reads, writes and a second close, as a closed DOS
// handle does.
template <typename Interface>
class MemoryPlatform::Opened : public Interface {
 public:
  explicit Opened(MemoryPlatform& platform) : platform_(platform) { ++platform_.open_files_; }
  // The qualified call avoids virtual dispatch in a destructor. After an explicit Close it finds
  // open_ false and does nothing, so open_files_ drops once for each object.
  ~Opened() override { Opened::Close(); }

  Condition Close() override {
    if (!open_) return Condition::InvalidHandle;
    open_ = false;
    --platform_.open_files_;
    return Condition::Ok;
  }

 protected:
  // What a read or a write meets before it begins: got or written is 0.
  Condition Refusal(std::size_t& count) const {
    // The count is cleared even on a refusal, so callers such as DiskReader::Read can add it to
    // their position without checking the condition.
    count = 0;
    return open_ ? Condition::Ok : Condition::InvalidHandle;
  }
  MemoryPlatform& platform() const { return platform_; }

 private:
  MemoryPlatform& platform_;
  bool open_ = true;
};

class MemoryPlatform::DiskReader final : public Opened<RegularInputFile> {
 public:
  DiskReader(MemoryPlatform& platform, std::shared_ptr<MemoryFile> file) : Opened(platform), file_(std::move(file)) {}

  Condition Read(char* buffer, std::size_t size, std::size_t& got) override {
    // Sequential reading is ReadAt at a kept position. ReadAt itself leaves position_ alone, so
    // the two can be mixed.
    const Condition condition = ReadAt(position_, buffer, size, got);
    position_ += got;
    return condition;
  }
  Condition Size(std::uint64_t& size) override {
    // Refusal needs a count to clear, and Size has none to report.
    std::size_t none = 0;
    size = 0;
    if (Condition refused = Refusal(none); refused != Condition::Ok) return refused;
    size = file_->bytes.size();
    return Condition::Ok;
  }
  // Reads from several threads at once only look at the bytes.
  Condition ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    if (Condition refused = Refusal(got); refused != Condition::Ok) return refused;
    // The offset is clamped while still 64 bits wide, before it is narrowed. In a file of 100
    // bytes, offset 90 with size 20 gets 10 bytes, and offset 150 gets 0 with Ok.
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(offset, file_->bytes.size()));
    got = std::min(size, file_->bytes.size() - from);
    std::copy_n(file_->bytes.data() + from, got, buffer);
    return Condition::Ok;
  }
  std::optional<std::tm> ModificationTime() const override { return file_->modified; }

 private:
  std::shared_ptr<MemoryFile> file_;
  std::size_t position_ = 0;
};

class MemoryPlatform::DiskWriter final : public Opened<RegularOutputFile> {
 public:
  DiskWriter(MemoryPlatform& platform, std::shared_ptr<MemoryFile> file) : Opened(platform), file_(std::move(file)) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    if (Condition refused = Refusal(written); refused != Condition::Ok) return refused;
    // Bytes that are overwritten need no new room, so the distance to the end of the file is
    // passed along. A full disk shows as a written count below size, with the condition still Ok.
    written = platform().WriteRoom(file_->bytes.size() - position_, size);
    // replace removes no more than there is up to the end, so the file grows as needed: 5 bytes at
    // position 8 of a 10-byte file remove 2 and leave 13.
    file_->bytes.replace(position_, written, data, written);
    position_ += written;
    return Condition::Ok;
  }
  Condition Truncate() override {
    // Cuts at the write position. Right after opening that is 0, so this empties the file, which
    // opening alone does not do.
    file_->bytes.resize(position_);
    return Condition::Ok;
  }
  Condition SeekToEnd() override {
    position_ = file_->bytes.size();
    return Condition::Ok;
  }

 private:
  std::shared_ptr<MemoryFile> file_;
  std::size_t position_ = 0;
};

// A device read, written, or both, as Interface has it: what Read gives
// and Write takes is the device's own.
template <typename Interface>
class MemoryPlatform::OnDevice : public Opened<Interface> {
 public:
  OnDevice(MemoryPlatform& platform, std::shared_ptr<MemoryDevice> device)
      : Opened<Interface>(platform), device_(std::move(device)) {}

 protected:
  Condition Give(char* buffer, std::size_t size, std::size_t& got) {
    // A closed object is turned away before the device is touched, so no input is used up. The
    // base depends on the template parameter, so its members need this-> to be found.
    if (Condition refused = this->Refusal(got); refused != Condition::Ok) return refused;
    return device_->Give(buffer, size, got);
  }
  Condition Take(const char* data, std::size_t size, std::size_t& written) {
    if (Condition refused = this->Refusal(written); refused != Condition::Ok) return refused;
    return device_->Take(data, size, written);
  }
  MemoryDevice& device() const { return *device_; }

 private:
  std::shared_ptr<MemoryDevice> device_;
};

namespace {

// The calls a device's file adds, each answered by the device.
template <typename Base>
class GivesBytes : public Base {
 public:
  using Base::Base;
  // Base must supply Give, as OnDevice does. The layer works over any OnDevice whose interface
  // declares this Read.
  Condition Read(char* buffer, std::size_t size, std::size_t& got) override { return this->Give(buffer, size, got); }
};

template <typename Base>
class TakesBytes : public Base {
 public:
  using Base::Base;
  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    return this->Take(data, size, written);
  }
};

template <typename Base>
class TakesRawMode : public Base {
 public:
  using Base::Base;
  Condition SetRawMode() override { return this->device().MakeRaw(); }
};

}  // namespace

// Built in layers: OnDevice holds the device and checks that the object is open, the next layer
// answers Read, and the outermost answers SetRawMode. The inherited constructors carry the
// platform and the device down to OnDevice.
class MemoryPlatform::DeviceReader final : public TakesRawMode<GivesBytes<OnDevice<DeviceInputFile>>> {
  using TakesRawMode::TakesRawMode;
};

class MemoryPlatform::DeviceWriter final : public TakesRawMode<TakesBytes<OnDevice<DeviceOutputFile>>> {
  using TakesRawMode::TakesRawMode;
};

class MemoryPlatform::StreamWriter final : public TakesBytes<OnDevice<OutputFile>> {
  using TakesBytes::TakesBytes;
};

class MemoryPlatform::PrinterWriter final : public TakesBytes<OnDevice<PrinterFile>> {
 public:
  using TakesBytes::TakesBytes;
  // These answers come from the device at the time of the call, so a setting changed after the
  // opening still counts.
  bool IsNetworkPrinter() const override { return device().network_printer; }
  bool TakesPdf() const override { return device().takes_pdf; }
  std::optional<PaperSize> DefaultPaper() const override { return device().paper; }
};

class MemoryPlatform::SerialDevice final : public TakesBytes<GivesBytes<OnDevice<SerialFile>>> {
 public:
  using TakesBytes::TakesBytes;
  std::size_t BytesWaiting() override { return device().options.input.size() - device().input_read; }
};

// --- Platform: opening ---------------------------------------------------------

Condition MemoryPlatform::OpenForReading(const DosFileName& name, OpenedForReading& opened) {
  std::string key = PathKey(name.dos_path);
  // Printers are refused before the device lookup, even when installed, because they are opened
  // through OpenPrinter.
  if (name.host_path.empty() && NamesPrinter(key)) return Condition::AccessDenied;
  if (NamesDevice(name, key)) return OpenDevice<DeviceReader>(DeviceKey(key), opened.file);
  if (std::shared_ptr<MemoryFile> found = FileAt(key)) {
    Condition condition = CheckOpenable(*found, false);
    if (condition != Condition::Ok) return condition;
    opened.file = std::make_unique<DiskReader>(*this, found);
    // The first number is the same for each disk file, so the id alone tells files apart. Two
    // links to one file give equal identities. A device leaves the identity untouched.
    opened.identity = FileId{1, found->id};
    return Condition::Ok;
  }
  if (directories_.contains(key)) return Condition::AccessDenied;
  // The missing name is blamed on the file when its directory is there, and on the path when it is
  // not.
  return ParentExists(key) ? Condition::FileNotFound : Condition::PathNotFound;
}

Condition MemoryPlatform::OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) {
  // Turns false only when this call creates the file, so it stays true for devices and for refused
  // openings.
  existed = true;
  std::string key = PathKey(name.dos_path);
  if (name.host_path.empty() && NamesPrinter(key)) return Condition::AccessDenied;
  if (NamesDevice(name, key)) return OpenDevice<DeviceWriter>(DeviceKey(key), opened.file);
  if (directories_.contains(key)) return Condition::AccessDenied;
  std::shared_ptr<MemoryFile> found = FileAt(key);
  if (found) {
    // An existing file is opened with its bytes in place and the position at 0; the caller chooses
    // between Truncate and SeekToEnd.
    Condition condition = CheckOpenable(*found, true);
    if (condition != Condition::Ok) return condition;
  } else {
    if (!ParentExists(key)) return Condition::PathNotFound;
    // A full directory refuses new entries only, since files already in it took the other branch.
    if (full_directories_.contains(ParentKey(key))) return Condition::DirectoryFull;
    existed = false;
    found = std::make_shared<MemoryFile>(MemoryFile{next_file_id_++, "", false, false, name.typed_name});
    // The entry is made at opening, so the file exists, empty, before a byte is written. Its
    // created_name keeps the name as typed, not the upper-case key.
    files_[key] = found;
  }
  opened.file = std::make_unique<DiskWriter>(*this, found);
  opened.identity = FileId{1, found->id};
  return Condition::Ok;
}

Condition MemoryPlatform::OpenStandardOutput(std::unique_ptr<OutputFile>& file) {
  // The bytes go to the output of this one device, shared by each such opening, and not to
  // standard_output_, which the console calls fill.
  file = std::make_unique<StreamWriter>(*this, standard_output_file_);
  return Condition::Ok;
}

void MemoryPlatform::SetStandardStreamFile(StandardStream stream, const std::string& path) {
  if (std::shared_ptr<MemoryFile> file = ExistingFile(path, "SetStandardStreamFile")) {
    // The id is taken now. If AddFile later replaces the path, the stream still points to the
    // earlier file.
    standard_stream_files_[stream] = file->id;
  }
}

std::optional<FileId> MemoryPlatform::StandardStreamIdentity(StandardStream stream) {
  auto found = standard_stream_files_.find(stream);
  if (found == standard_stream_files_.end()) return std::nullopt;
  return FileId{1, found->second};
}

// The port's device, put in raw mode as it opens.
Condition MemoryPlatform::OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) {
  // Recorded before the port is checked, so a request that is refused can be examined too.
  last_print_request_ = request;
  std::shared_ptr<MemoryDevice> device = DeviceAt(PrinterName(request.port));
  if (!device) return Condition::UnitUnknown;
  if (Condition raw = device->MakeRaw(); raw != Condition::Ok) return raw;
  file = std::make_unique<PrinterWriter>(*this, device);
  return Condition::Ok;
}

Condition MemoryPlatform::OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) {
  std::shared_ptr<MemoryDevice> device = DeviceAt(SerialName(port));
  if (!device) return Condition::UnitUnknown;
  // Kept on the device, so SerialSettingsOf can give them after the port is closed; the next
  // opening replaces them.
  device->serial_settings = settings;
  file = std::make_unique<SerialDevice>(*this, device);
  return Condition::Ok;
}

bool MemoryPlatform::ParentExists(const std::string& key) const {
  // A key without a separator has no parent here, so a bare "FILE.TXT" that does not exist gives
  // PathNotFound.
  return key.find('\\') != std::string::npos && directories_.contains(ParentKey(key));
}

template <typename Device, typename Handed>
Condition MemoryPlatform::OpenDevice(const std::string& key, Handed& file) {
  // The key must already have passed through DeviceKey. When no device is found, file is left as
  // it was.
  auto found = devices_.find(key);
  if (found == devices_.end()) return Condition::UnitUnknown;
  file = std::make_unique<Device>(*this, found->second);
  return Condition::Ok;
}

Condition MemoryPlatform::CheckOpenable(const MemoryFile& file, bool writing) const {
  // The lock is checked first and stops reading as well, so a file both locked and read-only gives
  // SharingViolation.
  if (file.locked) return Condition::SharingViolation;
  if (writing && file.read_only) return Condition::AccessDenied;
  return Condition::Ok;
}

std::size_t MemoryPlatform::DiskBytesUsed() const {
  std::set<const MemoryFile*> counted;
  std::size_t used = 0;
  for (const auto& [key, file] : files_) {
    // insert reports false for a file already met under another key, so a 10-byte file with two
    // names counts as 10.
    if (counted.insert(file.get()).second) used += file->bytes.size();
  }
  return used;
}

std::size_t MemoryPlatform::WriteRoom(std::size_t overwritten, std::size_t size) const {
  if (!disk_capacity_) return size;
  std::size_t used = DiskBytesUsed();
  // Files added by a test may exceed the capacity, and the unsigned subtraction would then wrap,
  // so the room is held at 0. With capacity 100, 95 used and 3 bytes overwritten, a write of 20
  // may take 3 + 5 = 8.
  std::size_t free = *disk_capacity_ > used ? *disk_capacity_ - used : 0;
  return std::min(size, overwritten + free);
}

std::uint16_t MemoryPlatform::PrinterPortAddress(int port) {
  auto found = printer_addresses_.find(port);
  // 0 stands for a port without an address, which includes one that SetNetworkPrinter has changed.
  return found == printer_addresses_.end() ? 0 : found->second;
}

// --- Console ---------------------------------------------------------------------

void MemoryPlatform::SetScreenWidth(int columns) { screen_ = ScreenModel(columns); }

void MemoryPlatform::FailScreenAtByte(std::size_t byte, Condition condition) {
  // Bytes are numbered from 1, so the value must be at least 1; ScreenBytesTaken subtracts 1 from
  // it.
  screen_fails_at_ = byte;
  screen_failure_ = condition;
}

Condition MemoryPlatform::WriteCondition() const {
  // The writing calls return nothing, so a failure is learned by asking here afterwards. The count
  // never goes down, so the failure lasts until FailScreenAtByte sets another byte.
  return screen_fails_at_ && screen_bytes_ >= *screen_fails_at_ ? screen_failure_ : Condition::Ok;
}

std::string_view MemoryPlatform::ScreenBytesTaken(std::string_view bytes) {
  std::size_t taken = bytes.size();
  if (screen_fails_at_) {
    const std::size_t room = *screen_fails_at_ - 1;
    // With the failure at byte 5, the room is 4. A first write of 3 is taken whole; a second write
    // of 4 gets 1 byte through; later writes get none. The inner min keeps the subtraction from
    // going below 0.
    taken = std::min(taken, room - std::min(screen_bytes_, room));
  }
  // Adds what was offered, not what was taken. Otherwise the count would stop at 4 in that example
  // and WriteCondition would never see byte 5 reached.
  screen_bytes_ += bytes.size();
  return bytes.substr(0, taken);
}

// Standard output redirected gets the bytes; once it is known to be a
// source, standard error gets them instead, unless it is one too.
void MemoryPlatform::PutOnStandardOutput(std::string_view bytes) {
  // Counted before the destination is chosen, so bytes that end up nowhere still move the failure
  // point closer.
  bytes = ScreenBytesTaken(bytes);
  if (!ScreenDiverted()) {
    standard_output_ += bytes;
  } else if (!known_sources_->error) {
    standard_error_ += bytes;
  }
}

void MemoryPlatform::Render(std::string_view bytes) { screen_.Write(bytes); }

void MemoryPlatform::Write(const char* data, std::size_t size) {
  // The conversion comes before the counting, so a line end counts as two bytes when redirected
  // and as one on the screen. The other writing calls pass their bytes on unchanged.
  if (output_redirected_ || ScreenDiverted()) return PutOnStandardOutput(WithCrLf({data, size}));
  Render(ScreenBytesTaken({data, size}));
}

void MemoryPlatform::ShowProgressLine(const char* line, std::size_t size) {
  if (output_redirected_ || ScreenDiverted()) return PutOnStandardOutput({line, size});
  const std::string_view bytes = ScreenBytesTaken({line, size});
  screen_.Home();
  // The last two bytes of the line are left off the screen, and a CR stands in for them, so the
  // cursor returns to the start of the same line. They are still counted, and if the failure cuts
  // the line short the CR is not sent.
  Render(bytes.substr(0, size - 2));
  if (bytes.size() == size) Render("\r");
}

void MemoryPlatform::DirectWrite(const char* data, std::size_t size) {
  if (output_redirected_ || ScreenDiverted()) return PutOnStandardOutput({data, size});
  screen_.WriteTeletype(ScreenBytesTaken({data, size}));
}

void MemoryPlatform::RawWrite(const char* data, std::size_t size) {
  if (output_redirected_ || ScreenDiverted()) return PutOnStandardOutput({data, size});
  const std::string_view bytes = ScreenBytesTaken({data, size});
  // Unlike DirectWrite, this also records the bytes as standard output when nothing is redirected.
  standard_output_ += bytes;
  screen_.WriteTeletype(bytes);
}

void MemoryPlatform::StandardErrorWrite(const char* data, std::size_t size) {
  // Goes past ScreenBytesTaken, so these bytes neither count towards the screen failure nor are
  // cut by it.
  if (!known_sources_ || !known_sources_->error) standard_error_.append(data, size);
}

// --- Input -------------------------------------------------------------------------

void MemoryPlatform::SetInput(std::string bytes) {
  input_ = std::move(bytes);
  // The unread rest of the earlier input is dropped with it.
  input_read_ = 0;
}

int MemoryPlatform::ReadInputByte() {
  if (input_read_ == input_.size()) return kInputAtEnd;
  // The cast keeps byte 255 as 255, where a signed char would give -1.
  return static_cast<unsigned char>(input_[input_read_++]);
}

void MemoryPlatform::QueueKeys(const std::vector<Key>& keys) {
  typed_keys_.insert(typed_keys_.end(), keys.begin(), keys.end());
}

void MemoryPlatform::TypeText(std::string_view text) {
  for (char c : text) typed_keys_.push_back(Key{KeyKind::Char, static_cast<unsigned char>(c)});
}

void MemoryPlatform::QueueTypeAhead(const std::vector<Key>& keys) {
  type_ahead_.insert(type_ahead_.end(), keys.begin(), keys.end());
}

Key MemoryPlatform::ReadKey() {
  // Type-ahead is used up before typed keys, whichever was queued first.
  std::deque<Key>& queue = type_ahead_.empty() ? typed_keys_ : type_ahead_;
  // An empty queue answers at once instead of waiting, so a run that asks for too many keys does
  // not hang.
  if (queue.empty()) return Key{KeyKind::EndOfInput};
  Key key = queue.front();
  queue.pop_front();
  return key;
}

void MemoryPlatform::DiscardTypeAhead() {
  // Counted even when there is nothing to discard. Keys in typed_keys_ survive, so answers queued
  // with QueueKeys or TypeText are still read afterwards.
  ++discards_;
  type_ahead_.clear();
}

// Checks are numbered from 1, as the count rises before the lookup: with 3 in break_calls_, the
// third check answers true and the fourth answers false unless 4 is there too.
bool MemoryPlatform::BreakRequested() { return break_calls_.contains(++break_checks_); }

}  // namespace tav::test
