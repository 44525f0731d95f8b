// The platform on Linux: drive C: is the host's root, devices live in a
// device folder, and the console is the program's standard input and output.
#include "platform/linux_platform.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/break_signal.h"
#include "platform/device_io.h"
#include "platform/dos_names.h"
#include "platform/errno_conditions.h"
#include "platform/host_paths.h"
#include "platform/serial_setup.h"
#include "platform/terminal_modes.h"

namespace tav {
namespace {

// The one drive there is. Letters are compared with it exactly, so a lower-case 'c' counts as a
// drive that does not exist.
constexpr char kDrive = 'C';
constexpr std::size_t kMaxCommandTail = 126;
// O_NOCTTY keeps a serial line from becoming the program's controlling terminal. O_NONBLOCK stays
// set after the open, so a read with nothing waiting fails with EAGAIN, which Read has to handle.
constexpr int kOpenFlagsAlways = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
// Indexed by port number less one: port 1 is 0x378, port 3 is 0x3BC.
constexpr std::array<std::uint16_t, 3> kPrinterPortAddresses = {0x378, 0x278, 0x3BC};

// The platform whose screen output is written out when the program exits
// without destroying it.
LinuxPlatform* platform_to_flush = nullptr;

// Neither O_CREAT nor O_TRUNC is included, so OpenFile for writing needs an existing entry and
// keeps its contents.
int AccessFlags(Access access) { return access == Access::Read ? O_RDONLY : O_WRONLY; }

// Arguments "A" and "B" give " A B", with the leading blank; no arguments give an empty tail.
std::string JoinCommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  // The blanks count towards the limit and the cut may fall inside an argument: arguments of 100
  // and 50 characters make 152, of which the second keeps its first 24.
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail;
}

// The number of a device name such as "LPT2" or "COM1".
int DeviceNumber(const std::string& device) { return device.back() - '0'; }

}  // namespace

LinuxPlatform::LinuxPlatform(std::string device_folder, int argc, char** argv)
    : device_folder_(std::move(device_folder)),
      command_tail_(JoinCommandTail(argc, argv)),
      terminal_(STDIN_FILENO, STDOUT_FILENO) {
  InstallBreakHandler();
  // A function-local static registers the exit function once per process, however many platforms
  // are constructed; the function finds its platform through the pointer set below.
  static const bool flush_arranged = std::atexit(FlushAtExit) == 0;
  (void)flush_arranged;
  // The platform constructed last is the one flushed at exit.
  platform_to_flush = this;
}

// Closes whatever the program left open. The pointer is cleared only while it still names this
// object, so destroying an older platform does not unregister a newer one.
LinuxPlatform::~LinuxPlatform() {
  if (platform_to_flush == this) platform_to_flush = nullptr;
  for (const auto& [handle, kind] : handles_) {
    // Comes before the close, while the descriptor still refers to the terminal.
    RestoreTerminalMode(handle);
    close(handle);
  }
}

void LinuxPlatform::FlushAtExit() {
  if (platform_to_flush != nullptr) platform_to_flush->terminal_.Flush();
}

// --- Drives and current directories ---------------------------------------

char LinuxPlatform::CurrentDrive() { return kDrive; }

bool LinuxPlatform::DriveExists(char drive) { return drive == kDrive; }

// On failure dos_directory is left as it was.
Condition LinuxPlatform::CurrentDirectory(char drive, std::string& dos_directory) {
  std::string working;
  if (drive != kDrive || !HostWorkingDirectory(working)) return Condition::PathNotFound;
  dos_directory = DosFormOfHostDirectory(working);
  return Condition::Ok;
}

// --- File handles -----------------------------------------------------------

Condition LinuxPlatform::OpenFile(const DosFileName& name, Access access, Handle& handle) {
  std::string device;
  // Reserved names are taken out before any host path is resolved, so they reach the device
  // whatever directory stands in front of them.
  if (ReservedDeviceName(name.dos_path, device)) return OpenReservedDevice(device, access, handle);
  std::string host_path;
  Condition condition =
      ResolveHostPath(name, access == Access::Read ? EntryUse::Reading : EntryUse::Writing, host_path);
  if (condition != Condition::Ok) return condition;
  return OpenHostPath(host_path, AccessFlags(access), HandleKind::Plain, handle);
}

// The new host file gets the typed spelling; an entry that is that spelling
// in another letter case is emptied instead, never one that merely folds to
// the same DOS name.
Condition LinuxPlatform::CreateFile(const DosFileName& name, Handle& handle) {
  std::string device;
  if (ReservedDeviceName(name.dos_path, device)) return OpenReservedDevice(device, Access::Write, handle);
  HostLocation location;
  Condition condition = ResolveHostLocation(name.dos_path, location);
  if (condition != Condition::Ok) return condition;
  if (location.dos_name.empty()) return Condition::AccessDenied;  // the root directory itself
  std::string spelling = HostSpelling(name, location.dos_name);
  std::string host_name;
  condition = FindHostEntry(location.directory, location.dos_name, spelling, EntryUse::Writing, host_name);
  // Not finding an entry is the normal case of a new file and takes the typed spelling; other
  // conditions end the call. Since O_CREAT and O_TRUNC are both given below, one open serves the
  // new file and the reused one.
  if (condition == Condition::FileNotFound) host_name = spelling;
  else if (condition != Condition::Ok) return condition;
  return OpenHostPath(JoinHostPath(location.directory, host_name), O_WRONLY | O_CREAT | O_TRUNC,
                      HandleKind::Plain, handle);
}

// NUL is /dev/null, CON the console, PRN the first printer port and AUX the
// first serial port. A device that is not there is an unknown unit.
Condition LinuxPlatform::OpenReservedDevice(const std::string& device, Access access, Handle& handle) {
  if (device == "NUL") return OpenHostPath("/dev/null", AccessFlags(access), HandleKind::Plain, handle);
  if (device == "CON") return OpenConsole(access, handle);
  if (device == "PRN") return OpenPrinter(1, access, handle);
  if (device.starts_with("LPT")) return OpenPrinter(DeviceNumber(device), access, handle);
  // AUX has to be singled out, as it has no digit at its end: DeviceNumber would make 'X' - '0' =
  // 40 of it. COM1 gives 1 and so the path ending in ttyS0.
  int serial_port = device == "AUX" ? 1 : DeviceNumber(device);
  std::string path = device_folder_ + "/ttyS" + std::to_string(serial_port - 1);
  Condition condition = OpenHostPath(path, AccessFlags(access), HandleKind::Plain, handle);
  return condition == Condition::FileNotFound ? Condition::UnitUnknown : condition;
}

// CON read is standard input; CON written goes through the console's own
// buffer, so that its bytes keep their place among the screen's.
Condition LinuxPlatform::OpenConsole(Access access, Handle& handle) {
  int standard = access == Access::Read ? STDIN_FILENO : STDOUT_FILENO;
  // A duplicate, so that Close on this handle leaves the program's own standard stream open. Both
  // descriptors share one file position and one set of status flags.
  int fd = fcntl(standard, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return ConditionForErrno(errno, HostStep::Open);
  handles_[fd] = access == Access::Read ? HandleKind::ConsoleInput : HandleKind::ConsoleOutput;
  handle = fd;
  return Condition::Ok;
}

Condition LinuxPlatform::OpenPrinter(int port, Access access, Handle& handle) {
  std::optional<std::string> path = PrinterDevicePath(device_folder_, port);
  if (!path) return Condition::UnitUnknown;
  Condition condition = OpenHostPath(*path, AccessFlags(access), HandleKind::Printer, handle);
  if (condition == Condition::Ok) AskPrinterNotToWait(handle);
  return condition;
}

// Opens without waiting for a device (O_NONBLOCK); reads and writes wait
// for it themselves. A directory cannot be opened as a file.
Condition LinuxPlatform::OpenHostPath(const std::string& host_path, int flags, HandleKind kind,
                                      Handle& handle) {
  // The mode matters only with O_CREAT, and the process's umask takes its bits away from it.
  int fd = open(host_path.c_str(), flags | kOpenFlagsAlways, 0666);
  if (fd < 0) return ConditionForErrno(errno, HostStep::Open);
  struct stat status {};
  // Opening a directory read-only succeeds on Linux, so it has to be recognised here, before the
  // descriptor is entered in handles_.
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(fd);
    return Condition::AccessDenied;
  }
  handles_[fd] = kind;
  // Indexing the map creates the entry, and its presence is what sends Read through the block
  // buffer. Devices and pipes stay out, so their bytes are read directly as they arrive.
  if (S_ISREG(status.st_mode) && (flags & O_ACCMODE) == O_RDONLY) read_ahead_[fd];
  handle = fd;
  return Condition::Ok;
}

// Null for a descriptor this class did not open, even if the number is valid in the process. The
// pointer leads into handles_ and is dead once the handle is erased.
const LinuxPlatform::HandleKind* LinuxPlatform::KindOf(Handle handle) const {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

Condition LinuxPlatform::Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  const HandleKind* kind = KindOf(handle);
  if (kind == nullptr) return Condition::InvalidHandle;
  if (*kind == HandleKind::ConsoleOutput) return Condition::AccessDenied;
  auto cached = read_ahead_.find(handle);
  if (cached != read_ahead_.end()) {
    return cached->second.Read(handle, buffer, size, got) ? Condition::Ok : ConditionForErrno(errno, HostStep::Read);
  }
  // The descriptor may be non-blocking: EAGAIN means nothing has arrived yet, so the loop waits
  // and tries again, and EINTR simply repeats the read. A count of 0 is returned as Ok, the end of
  // the data.
  for (;;) {
    ssize_t n = read(handle, buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return Condition::Ok;
    }
    if (errno == EAGAIN) {
      WaitReadable(handle);
    } else if (errno != EINTR) {
      return ConditionForErrno(errno, HostStep::Read);
    }
  }
}

// A full disk takes what fits and reports the count, not a condition.
Condition LinuxPlatform::Write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  const HandleKind* kind = KindOf(handle);
  if (kind == nullptr) return Condition::InvalidHandle;
  // Tested before the zero size below, so an empty write to CON never cuts a file that standard
  // output is redirected to.
  if (*kind == HandleKind::ConsoleOutput) {
    terminal_.DirectWrite(data, size);
    written = size;
    return Condition::Ok;
  }
  if (size == 0) return TruncateAtPosition(handle);
  // The count is passed on even when an error follows, so a caller can see how much went out
  // before it.
  WriteOutcome outcome = WriteAll(handle, data, size, kDevicePatience);
  written = outcome.written;
  if (outcome.error == 0) return Condition::Ok;
  // Printer errors are translated first, with the handle at hand, so the disk-full rule below does
  // not apply to printers.
  if (*kind == HandleKind::Printer) return PrinterWriteCondition(handle, outcome.error);
  if (IsDiskFullErrno(outcome.error)) return Condition::Ok;
  return ConditionForErrno(outcome.error, HostStep::Write);
}

Condition LinuxPlatform::TruncateAtPosition(Handle handle) {
  struct stat status {};
  if (fstat(handle, &status) != 0) return ConditionForErrno(errno, HostStep::Write);
  if (!S_ISREG(status.st_mode)) return Condition::Ok;
  // Seeking by 0 from the current position only asks for it. With 1000 bytes and the position at
  // 400, the file keeps its first 400.
  off_t position = lseek(handle, 0, SEEK_CUR);
  if (position < 0 || ftruncate(handle, position) != 0) return ConditionForErrno(errno, HostStep::Write);
  return Condition::Ok;
}

Condition LinuxPlatform::SeekToStart(Handle handle) { return Seek(handle, SEEK_SET); }

Condition LinuxPlatform::SeekToEnd(Handle handle) { return Seek(handle, SEEK_END); }

// Devices have no position; seeking them does nothing.
Condition LinuxPlatform::Seek(Handle handle, int whence) {
  const HandleKind* kind = KindOf(handle);
  if (kind == nullptr) return Condition::InvalidHandle;
  // CON shares its file position with the standard stream it duplicates; if that is redirected to
  // a file, a seek would move the program's own input or output.
  if (*kind == HandleKind::ConsoleInput || *kind == HandleKind::ConsoleOutput) return Condition::Ok;
  if (lseek(handle, 0, whence) < 0 && errno != ESPIPE) return ConditionForErrno(errno, HostStep::Other);
  auto cached = read_ahead_.find(handle);
  // The buffered bytes belong to the old position, and the next Read would deliver them instead of
  // those at the new one.
  if (cached != read_ahead_.end()) cached->second.Discard();
  return Condition::Ok;
}

// The handle is forgotten before the descriptor is closed and stays forgotten if closing fails,
// because the system may give the same number to the next file opened.
Condition LinuxPlatform::Close(Handle handle) {
  if (KindOf(handle) == nullptr) return Condition::InvalidHandle;
  handles_.erase(handle);
  read_ahead_.erase(handle);
  RestoreTerminalMode(handle);
  // Linux releases the descriptor even when close is interrupted, so EINTR counts as done and is
  // not retried. Other errors are reported as write errors, since a delayed write can fail as late
  // as this.
  if (close(handle) != 0 && errno != EINTR) return ConditionForErrno(errno, HostStep::Write);
  return Condition::Ok;
}

// Anything that is not a regular file counts as a device: character
// devices, FIFOs and sockets.
Condition LinuxPlatform::IsCharacterDevice(Handle handle, bool& is_device) {
  const HandleKind* kind = KindOf(handle);
  if (kind == nullptr) return Condition::InvalidHandle;
  // CON is a device even when the standard stream behind it is redirected to a regular file, which
  // fstat would reveal.
  if (*kind == HandleKind::ConsoleInput || *kind == HandleKind::ConsoleOutput) {
    is_device = true;
    return Condition::Ok;
  }
  struct stat status {};
  if (fstat(handle, &status) != 0) return ConditionForErrno(errno, HostStep::Other);
  is_device = !S_ISREG(status.st_mode);
  return Condition::Ok;
}

// The console's own terminal is never changed through CON.
Condition LinuxPlatform::SetRawMode(Handle handle) {
  const HandleKind* kind = KindOf(handle);
  if (kind == nullptr) return Condition::InvalidHandle;
  if (*kind == HandleKind::ConsoleInput || *kind == HandleKind::ConsoleOutput) return Condition::Ok;
  return MakeRawTerminal(handle);
}

// Device and inode together name one file, so two paths or hard links to it compare equal.
// Printers, CON and unknown handles have no identity, like anything else that is not a regular
// file.
std::optional<FileId> LinuxPlatform::Identity(Handle handle) {
  const HandleKind* kind = KindOf(handle);
  struct stat status {};
  if (kind == nullptr || *kind != HandleKind::Plain || fstat(handle, &status) != 0 ||
      !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return FileId{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// --- Printer ports ----------------------------------------------------------

std::uint16_t LinuxPlatform::PrinterPortAddress(int port) {
  if (!PrinterDevicePath(device_folder_, port)) return 0;
  // The index is not checked here, so port must be 1 to 3.
  return kPrinterPortAddresses[static_cast<std::size_t>(port - 1)];
}

bool LinuxPlatform::IsNetworkPrinter(Handle) { return false; }

// --- Serial ports -----------------------------------------------------------

Condition LinuxPlatform::OpenSerial(int port, const SerialSettings& settings, Handle& handle) {
  std::string path = device_folder_ + "/ttyS" + std::to_string(port - 1);
  int fd = open(path.c_str(), O_RDWR | kOpenFlagsAlways);
  if (fd < 0) {
    Condition condition = ConditionForErrno(errno, HostStep::Open);
    return condition == Condition::FileNotFound ? Condition::UnitUnknown : condition;
  }
  // The handle is entered only once the line is configured; on failure the descriptor is closed
  // and the caller's handle stays unchanged.
  Condition condition = ConfigureSerialLine(fd, settings);
  if (condition != Condition::Ok) {
    close(fd);
    return condition;
  }
  // No read-ahead entry is made, so received bytes stay in the system's queue, where
  // SerialBytesWaiting counts them.
  handles_[fd] = HandleKind::Plain;
  handle = fd;
  return Condition::Ok;
}

// An unknown handle or a failed query reads as 0, the same as an empty queue.
std::size_t LinuxPlatform::SerialBytesWaiting(Handle handle) {
  int waiting = 0;
  if (KindOf(handle) == nullptr || ioctl(handle, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
  return static_cast<std::size_t>(waiting);
}

// --- Console, standard input and output, keyboard ---------------------------

void LinuxPlatform::ScreenWrite(const char* data, std::size_t size) { terminal_.ScreenWrite(data, size); }

void LinuxPlatform::CursorHome() { terminal_.CursorHome(); }

int LinuxPlatform::ScreenWidth() { return terminal_.Width(); }

int LinuxPlatform::CursorColumn() { return terminal_.Column(); }

void LinuxPlatform::DirectConsoleWrite(const char* data, std::size_t size) {
  terminal_.DirectWrite(data, size);
}

// Goes through the terminal object rather than straight to the descriptor, so that these bytes
// keep their order with the screen's output.
void LinuxPlatform::StandardOutputWrite(const char* data, std::size_t size) { terminal_.RawWrite(data, size); }

bool LinuxPlatform::StandardInputRedirected() { return !terminal_.InputIsTerminal(); }

bool LinuxPlatform::StandardOutputRedirected() { return !terminal_.OutputIsTerminal(); }

int LinuxPlatform::ReadInputByte() { return terminal_.ReadInputByte(); }

Key LinuxPlatform::ReadKey() { return terminal_.ReadKey(); }

void LinuxPlatform::DiscardTypeAhead() { terminal_.DiscardTypeAhead(); }

bool LinuxPlatform::BreakRequested() {
  // Comes before TakeBreak, so that a break noticed while listening can be reported by this same
  // call.
  terminal_.ListenForBreak();
  return TakeBreak();
}

void LinuxPlatform::Pause() { terminal_.Pause(); }

std::string LinuxPlatform::CommandTail() { return command_tail_; }

}  // namespace tav
