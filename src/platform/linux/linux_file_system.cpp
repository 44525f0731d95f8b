// Files and devices on Linux.
#include "platform/linux/linux_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos_names.h"
#include "platform/linux/break_signal.h"
#include "platform/linux/console_files.h"
#include "platform/linux/device_io.h"
#include "platform/linux/disk_file.h"
#include "platform/linux/errno_conditions.h"
#include "platform/linux/host_paths.h"
#include "platform/linux/printer_device.h"
#include "platform/linux/serial_line.h"
#include "platform/linux/serial_setup.h"
#include "platform/linux/spooler_printer.h"
#include "platform/printer_port_table.h"

namespace tav {
namespace {

// Gives DOS-style access to host files and devices through numbered handles. An open by name first
// checks for a reserved device and otherwise looks the name up on the host; both ways, like the
// printer and serial opens, end in Keep, which stores a HostFile object under a new handle. Later
// calls look the handle up with Find and pass the work to that object, so the differences between
// disk files, FIFOs, devices, the console and printers stay out of this class. Host errors come
// back as Condition values, and an unknown handle is answered without touching any file.
constexpr char kDrive = 'C';
// O_NONBLOCK keeps an open from waiting, for instance for the other end of a FIFO; O_NOCTTY keeps
// a serial line from becoming the controlling terminal, and O_CLOEXEC keeps descriptors out of
// programs that are executed.
constexpr int kOpenFlagsAlways = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
// Large enough that the system calls of a listing cost little beside its
// bytes; larger blocks measured no faster.
constexpr std::size_t kBlockSize = 64 * 1024;

// One direction only; OpenSerial, which needs both, passes O_RDWR itself.
int AccessFlags(bool writing) { return writing ? O_WRONLY : O_RDONLY; }

// The number of a device name such as "LPT2" or "COM1".
int DeviceNumber(const std::string& device) { return device.back() - '0'; }

// A device that is not there is a unit that does not exist.
Condition MissingIsUnknownUnit(Condition condition) {
  // Only FileNotFound is translated, so a device that exists but cannot be opened keeps its own
  // condition.
  return condition == Condition::FileNotFound ? Condition::UnitUnknown : condition;
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(std::string device_folder, Terminal& terminal)
    : device_folder_(std::move(device_folder)), terminal_(terminal) {}

// Files still open are destroyed with the map and not through Close, so no condition from closing
// them is reported.
LinuxFileSystem::~LinuxFileSystem() = default;

// --- Drives and current directories ---------------------------------------

char LinuxFileSystem::CurrentDrive() { return kDrive; }

// The comparison is exact: 'C' exists, 'c' does not, so callers pass the letter in upper case.
bool LinuxFileSystem::DriveExists(char drive) { return drive == kDrive; }

// Another drive and an unreadable working directory both give PathNotFound, and dos_directory is
// then left as it was.
Condition LinuxFileSystem::CurrentDirectory(char drive, std::string& dos_directory) {
  std::string working;
  if (drive != kDrive || !HostWorkingDirectory(working)) return Condition::PathNotFound;
  dos_directory = DosFormOfHostDirectory(working);
  return Condition::Ok;
}

// --- Opening by name ----------------------------------------------------------

Condition LinuxFileSystem::OpenForReading(const DosFileName& name, Handle& handle) {
  std::string device;
  // Device names are tested before the disk, so a host file whose name counts as reserved is not
  // reached this way.
  if (ReservedDeviceName(name.dos_path, device)) return OpenReservedDevice(device, false, handle);
  HostLocation location;
  std::string host_name;
  Condition condition = LocateHostEntry(name, EntryUse::Reading, location, host_name);
  if (condition != Condition::Ok) return condition;
  return OpenHostEntry(location.folder.fd(), host_name, O_RDONLY, handle);
}

// The entry the name stands for is opened as it is; without one the typed
// spelling is created.
Condition LinuxFileSystem::OpenForWriting(const DosFileName& name, Handle& handle, bool& existed) {
  // Stays true for devices and for every failed lookup; only the creating path below sets it to
  // false.
  existed = true;
  std::string device;
  if (ReservedDeviceName(name.dos_path, device)) return OpenReservedDevice(device, true, handle);
  HostLocation location;
  std::string host_name;
  Condition condition = LocateHostEntry(name, EntryUse::Writing, location, host_name);
  // No O_TRUNC here: an existing file keeps its contents on opening, and emptying it takes a
  // separate Truncate call.
  if (condition == Condition::Ok) return OpenHostEntry(location.folder.fd(), host_name, O_WRONLY, handle);
  // Only a missing entry leads to creating one; any other condition is passed on with nothing
  // created.
  if (condition != Condition::FileNotFound) return condition;
  existed = false;
  return OpenHostEntry(location.folder.fd(), location.spelling, O_WRONLY | O_CREAT | O_TRUNC, handle);
}

// NUL is /dev/null, CON the console, PRN the first printer port and AUX the
// first serial port.
Condition LinuxFileSystem::OpenReservedDevice(const std::string& device, bool writing, Handle& handle) {
  if (device == "NUL") return OpenHostEntry(AT_FDCWD, "/dev/null", AccessFlags(writing), handle);
  if (device == "CON") return OpenConsole(writing, handle);
  if (device == "PRN" || device.starts_with("LPT")) {
    if (!writing) return Condition::AccessDenied;
    // PRN has no digit for DeviceNumber to read, so it is mapped to port 1 first; "LPT2" gives '2'
    // - '0' = 2.
    return OpenPrinter(device == "PRN" ? 1 : DeviceNumber(device), false, handle);
  }
  int port = device == "AUX" ? 1 : DeviceNumber(device);
  return MissingIsUnknownUnit(
      OpenHostEntry(AT_FDCWD, SerialDevicePath(device_folder_, port), AccessFlags(writing), handle));
}

Condition LinuxFileSystem::OpenConsole(bool writing, Handle& handle) {
  if (writing) {
    handle = Keep(std::make_unique<ConsoleOutput>(terminal_));
  } else {
    handle = Keep(std::make_unique<ConsoleInput>(terminal_));
  }
  return Condition::Ok;
}

// Opens first and then asks fstat about the descriptor itself, so the kind of file found is that
// of the file really opened, even if the name changes hands in between. The kind picks the
// HostFile class: regular file, FIFO, or anything else as a device. The mode 0666 counts only when
// flags hold O_CREAT, and the umask reduces it.
Condition LinuxFileSystem::OpenHostEntry(int folder_fd, const std::string& name, int flags, Handle& handle) {
  int fd = openat(folder_fd, name.c_str(), flags | kOpenFlagsAlways, 0666);
  if (fd < 0) return ConditionForErrno(errno, HostStep::Open);
  struct stat status {};
  // A directory can be opened with O_RDONLY, so it has to be refused here; the descriptor has no
  // owner yet and is closed by hand.
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(fd);
    return Condition::AccessDenied;
  }
  if (S_ISREG(status.st_mode)) {
    handle = Keep(std::make_unique<DiskFile>(fd));
  } else if (S_ISFIFO(status.st_mode)) {
    handle = Keep(std::make_unique<FifoFile>(fd));
  } else {
    handle = Keep(std::make_unique<DeviceFile>(fd));
  }
  return Condition::Ok;
}

// Takes ownership of the file. Numbers count up from 5 (5, 6, 7) and Close does not give them
// back, so a stale handle is not taken over by the next file opened.
Handle LinuxFileSystem::Keep(std::unique_ptr<HostFile> file) {
  Handle handle = next_handle_++;
  files_[handle] = std::move(file);
  return handle;
}

// The pointer is borrowed: the map keeps ownership, and Close on the handle ends its use. Null
// means the handle is not open.
HostFile* LinuxFileSystem::Find(Handle handle) {
  auto found = files_.find(handle);
  return found == files_.end() ? nullptr : found->second.get();
}

// --- Open handles ---------------------------------------------------------------

std::size_t LinuxFileSystem::BlockSize() { return kBlockSize; }

// A break ends every read, so that a source whose data never ends (a device
// that always has more, a line that never ends) cannot hold the run.
Condition LinuxFileSystem::Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) {
  // Set before any check, so a bad handle or a pending break reports zero bytes along with its
  // condition.
  got = 0;
  HostFile* file = Find(handle);
  if (file == nullptr) return Condition::InvalidHandle;
  return BreakPending() ? Condition::Interrupted : file->Read(buffer, size, got);
}

Condition LinuxFileSystem::Write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  HostFile* file = Find(handle);
  return file == nullptr ? Condition::InvalidHandle : file->Write(data, size, written);
}

Condition LinuxFileSystem::Truncate(Handle handle) {
  HostFile* file = Find(handle);
  return file == nullptr ? Condition::InvalidHandle : file->Truncate();
}

Condition LinuxFileSystem::SeekToEnd(Handle handle) {
  HostFile* file = Find(handle);
  return file == nullptr ? Condition::InvalidHandle : file->SeekToEnd();
}

// The handle is released whatever the close reports.
Condition LinuxFileSystem::Close(Handle handle) {
  auto found = files_.find(handle);
  if (found == files_.end()) return Condition::InvalidHandle;
  // The file is moved out and its entry erased before closing, so even when Close fails the handle
  // is gone and a second Close gives InvalidHandle. The object itself is destroyed on return.
  std::unique_ptr<HostFile> file = std::move(found->second);
  files_.erase(found);
  return file->Close();
}

Condition LinuxFileSystem::IsCharacterDevice(Handle handle, bool& is_device) {
  HostFile* file = Find(handle);
  if (file == nullptr) return Condition::InvalidHandle;
  is_device = file->IsCharacterDevice();
  return Condition::Ok;
}

Condition LinuxFileSystem::SetRawMode(Handle handle) {
  HostFile* file = Find(handle);
  return file == nullptr ? Condition::InvalidHandle : file->SetRawMode();
}

std::optional<FileId> LinuxFileSystem::Identity(Handle handle) {
  HostFile* file = Find(handle);
  return file == nullptr ? std::nullopt : file->Identity();
}

// --- Printer ports -----------------------------------------------------------

// The port's device file if there is one, else its spooler destination.
Condition LinuxFileSystem::OpenPrinter(int port, bool raw, Handle& handle) {
  // A device file, once found, decides the matter: if opening it fails, that condition is returned
  // and the spooler is not tried. The raw flag and the print title matter only for the spooler.
  if (std::optional<std::string> path = PrinterDevicePath(device_folder_, port)) {
    int fd = open(path->c_str(), O_WRONLY | kOpenFlagsAlways);
    if (fd < 0) return MissingIsUnknownUnit(ConditionForErrno(errno, HostStep::Open));
    handle = Keep(std::make_unique<PrinterDevice>(fd));
    return Condition::Ok;
  }
  // The title is the one set by the time of opening, so SetPrintTitle has to come before this
  // call.
  std::unique_ptr<HostFile> spooler = OpenSpoolerPrinter(port, print_title_, raw);
  if (!spooler) return Condition::UnitUnknown;
  handle = Keep(std::move(spooler));
  return Condition::Ok;
}

// Gives 0 for a port without a device file, even where OpenPrinter could still reach a spooler
// destination.
std::uint16_t LinuxFileSystem::PrinterPortAddress(int port) {
  return PrinterDevicePath(device_folder_, port) ? InstalledPortAddress(port) : 0;
}

bool LinuxFileSystem::IsNetworkPrinter(Handle handle) {
  HostFile* file = Find(handle);
  return file != nullptr && file->IsNetworkPrinter();
}

// --- Serial ports --------------------------------------------------------------

Condition LinuxFileSystem::OpenSerial(int port, const SerialSettings& settings, Handle& handle) {
  int fd = open(SerialDevicePath(device_folder_, port).c_str(), O_RDWR | kOpenFlagsAlways);
  if (fd < 0) return MissingIsUnknownUnit(ConditionForErrno(errno, HostStep::Open));
  // The line object is made before the settings are applied, so that a refused setting destroys it
  // on the early return; no handle has been given out by then.
  auto line = std::make_unique<SerialLine>(fd);
  Condition condition = ConfigureSerialLine(fd, settings);
  if (condition != Condition::Ok) return condition;
  handle = Keep(std::move(line));
  return Condition::Ok;
}

// An unknown handle counts as nothing waiting, since the return value has no room for a condition.
std::size_t LinuxFileSystem::SerialBytesWaiting(Handle handle) {
  HostFile* file = Find(handle);
  return file == nullptr ? 0 : file->BytesWaiting();
}

}  // namespace tav
