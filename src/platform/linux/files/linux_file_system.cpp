// Files and devices on Linux.
#include "platform/linux/files/linux_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "names/dos_names.h"
#include "platform/linux/console/console_files.h"
#include "platform/linux/files/descriptor.h"
#include "platform/linux/files/device_file.h"
#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/disk_file.h"
#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/names/host_paths.h"
#include "platform/linux/paper/paper_settings_reader.h"
#include "platform/linux/devices/printer_device.h"
#include "platform/linux/devices/serial_line.h"
#include "platform/linux/devices/serial_setup.h"
#include "platform/linux/spooler/spooler_printer.h"
#include "platform/linux/files/standard_output.h"
#include "platform/printer_port_table.h"

namespace tav {
namespace {

constexpr char kDrive = 'C';
constexpr int kOpenFlagsAlways = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
// Large enough that the system calls of a listing cost little beside its
// bytes; larger blocks measured no faster.
constexpr std::size_t kBlockSize = 64 * 1024;

// The number of a device name such as "LPT2" or "COM1".
int DeviceNumber(const std::string& device) { return device.back() - '0'; }

// A reserved device name is a DOS name's; a host path as given names the
// host entry it spells, whatever it is called.
bool NamesReservedDevice(const DosFileName& name, std::string& device) {
  return name.host_path.empty() && ReservedDeviceName(name.dos_path, device);
}

// A device that is not there is a unit that does not exist.
Condition MissingIsUnknownUnit(Condition condition) {
  return condition == Condition::FileNotFound ? Condition::UnitUnknown : condition;
}

// Opened for reading or for writing, by the kind of file to be handed back.
int AccessFor(const OpenedForReading&) { return O_RDONLY; }
int AccessFor(const OpenedForWriting&) { return O_WRONLY; }

// The file of a descriptor, by what stands behind it as its status tells.
void HandOver(int fd, const struct stat& status, OpenedForReading& opened) {
  if (S_ISREG(status.st_mode)) {
    opened.file = std::make_unique<DiskReader>(fd, status.st_mtime);
  } else if (S_ISFIFO(status.st_mode)) {
    opened.file = std::make_unique<FifoReader>(fd);
  } else {
    opened.file = std::make_unique<DeviceReader>(fd);
  }
}
void HandOver(int fd, const struct stat& status, OpenedForWriting& opened) {
  if (S_ISREG(status.st_mode)) {
    opened.file = std::make_unique<DiskWriter>(fd);
  } else {
    opened.file = std::make_unique<DeviceWriter>(fd);
  }
}

// CON, when the stream it stands for is open: standard input, whose file
// the listing must not be written into, or the screen.
Condition HandOverConsole(LinuxConsole& console, OpenedForReading& opened) {
  if (!console.InputOpen()) return Condition::InvalidHandle;
  opened.file = std::make_unique<ConsoleInput>(console);
  opened.identity = console.InputFileIdentity();
  return Condition::Ok;
}
Condition HandOverConsole(LinuxConsole& console, OpenedForWriting& opened) {
  if (!console.ScreenOpen()) return Condition::InvalidHandle;
  opened.file = std::make_unique<ConsoleOutput>(console);
  return Condition::Ok;
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(std::string device_folder, LinuxConsole& console, NoteWriter note)
    : device_folder_(std::move(device_folder)),
      console_(console),
      standard_output_(DuplicateDescriptor(STDOUT_FILENO)),
      note_(note ? std::move(note) : [](std::string_view) {}),
      spooler_(std::make_unique<PrintSpooler>(note_)) {}

LinuxFileSystem::~LinuxFileSystem() = default;

// --- Drives and current directories ---------------------------------------

char LinuxFileSystem::CurrentDrive() { return kDrive; }

bool LinuxFileSystem::DriveExists(char drive) { return drive == kDrive; }

Condition LinuxFileSystem::CurrentDirectory(char drive, std::string& dos_directory) {
  if (drive != kDrive || !working_.Read()) return Condition::PathNotFound;
  dos_directory = working_.DosPath();
  return Condition::Ok;
}

// --- Opening by name ----------------------------------------------------------

Condition LinuxFileSystem::OpenForReading(const DosFileName& name, OpenedForReading& opened) {
  std::string device;
  if (NamesReservedDevice(name, device)) return OpenReservedDevice(device, opened);
  HostLocation location;
  std::string host_name;
  Condition condition = LocateHostEntry(name, EntryUse::Reading, working_, location, host_name);
  if (condition != Condition::Ok) return condition;
  return OpenHostEntry(location.folder.fd(), host_name, 0, opened);
}

// The entry the name stands for is opened as it is; without one the typed
// spelling is created. An entry that is a symbolic link to nothing creates
// the file it points to, as a shell's redirection does; when the folder it
// points into is missing, that path is not found.
Condition LinuxFileSystem::OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) {
  existed = true;
  std::string device;
  if (NamesReservedDevice(name, device)) return OpenReservedDevice(device, opened);
  HostLocation location;
  std::string host_name;
  Condition condition = LocateHostEntry(name, EntryUse::Writing, working_, location, host_name);
  if (condition == Condition::Ok) {
    condition = OpenHostEntry(location.folder.fd(), host_name, O_CREAT, opened);
    return condition == Condition::FileNotFound ? Condition::PathNotFound : condition;
  }
  if (condition != Condition::FileNotFound) return condition;
  existed = false;
  return OpenHostEntry(location.folder.fd(), location.spelling, O_CREAT | O_TRUNC, opened);
}

// NUL is /dev/null, CON the console (a handle that is not open when the
// program was started without its stream) and AUX the first serial port;
// PRN and LPT1 to LPT3 are printer ports, which OpenPrinter opens.
template <typename Opened>
Condition LinuxFileSystem::OpenReservedDevice(const std::string& device, Opened& opened) {
  if (device == "NUL") return OpenHostEntry(AT_FDCWD, "/dev/null", 0, opened);
  if (device == "CON") return HandOverConsole(console_, opened);
  if (device == "PRN" || device.starts_with("LPT")) return Condition::AccessDenied;
  int port = device == "AUX" ? 1 : DeviceNumber(device);
  return MissingIsUnknownUnit(OpenHostEntry(AT_FDCWD, SerialDevicePath(device_folder_, port), 0, opened));
}

// flags: what the open asks besides reading or writing.
template <typename Opened>
Condition LinuxFileSystem::OpenHostEntry(int folder_fd, const std::string& name, int flags, Opened& opened) {
  Descriptor descriptor(openat(folder_fd, name.c_str(), AccessFor(opened) | flags | kOpenFlagsAlways, 0666));
  if (descriptor.fd() < 0) return ConditionForErrno(errno, HostStep::Open);
  struct stat status {};
  if (fstat(descriptor.fd(), &status) != 0 || S_ISDIR(status.st_mode)) return Condition::AccessDenied;
  opened.identity = IdentityOf(status);
  HandOver(descriptor.Release(), status, opened);
  return Condition::Ok;
}

std::size_t LinuxFileSystem::BlockSize() { return kBlockSize; }

// --- Standard output ---------------------------------------------------------

Condition LinuxFileSystem::OpenStandardOutput(std::unique_ptr<OutputFile>& file) {
  return OpenStandardOutputFile(standard_output_.fd(), console_, file);
}

std::optional<FileId> LinuxFileSystem::StandardStreamIdentity(StandardStream stream) {
  return RegularFileIdentity(stream == StandardStream::Output ? standard_output_.fd() : STDERR_FILENO);
}

// --- Printer ports -----------------------------------------------------------

// The request's queue, else the port's device file if there is one, else its
// spooler destination.
Condition LinuxFileSystem::OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) {
  const std::optional<std::string> path =
      request.queue.empty() ? PrinterDevicePath(device_folder_, request.port) : std::nullopt;
  if (path) {
    int fd = open(path->c_str(), O_WRONLY | kOpenFlagsAlways);
    if (fd < 0) return MissingIsUnknownUnit(ConditionForErrno(errno, HostStep::Open));
    auto device = std::make_unique<PrinterDevice>(fd);
    if (Condition raw = device->MakeRaw(); raw != Condition::Ok) return raw;
    file = std::move(device);
    return Condition::Ok;
  }
  std::unique_ptr<PrinterFile> spooler = spooler_->Open(request);
  if (!spooler) return Condition::UnitUnknown;
  file = std::move(spooler);
  return Condition::Ok;
}

std::uint16_t LinuxFileSystem::PrinterPortAddress(int port) {
  return PrinterDevicePath(device_folder_, port) ? InstalledPortAddress(port) : 0;
}

// --- Serial ports --------------------------------------------------------------

Condition LinuxFileSystem::OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) {
  int fd = open(SerialDevicePath(device_folder_, port).c_str(), O_RDWR | kOpenFlagsAlways);
  if (fd < 0) return MissingIsUnknownUnit(ConditionForErrno(errno, HostStep::Open));
  auto line = std::make_unique<SerialLine>(fd);
  Condition condition = ConfigureSerialLine(fd, settings);
  if (condition != Condition::Ok) return condition;
  file = std::move(line);
  return Condition::Ok;
}

// --- Paper -----------------------------------------------------------------------

PaperSettings LinuxFileSystem::SystemPaperSettings() { return ReadPaperSettings(); }

}  // namespace tav
