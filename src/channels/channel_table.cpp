// The channel table: channels 1 to 255, opened, read and closed by number.
//
// A name is a device name when its fifth character is a colon and its first
// four, upper-cased, are one of the nine device names; everything after the
// colon is that device's option text. Every other name is a file-system name:
// it is normalised, checked against the files already open, and opened as a
// disk file or, when the file system reports a character device, as a system
// device in raw mode.
#include "channels/channel_table.h"

#include <new>

#include "channels/blanks.h"
#include "channels/condition_codes.h"
#include "channels/console_devices.h"
#include "channels/file_input.h"
#include "channels/file_output.h"
#include "channels/normalize_path.h"
#include "channels/serial_options.h"
#include "channels/serial_port.h"
#include "platform/dos_names.h"

namespace tav {
namespace {

// Whether a channel open in open_mode stands in the way of opening the same
// file in mode: only two readers may share a file.
bool Conflicts(OpenMode mode, OpenMode open_mode) {
  return mode == OpenMode::Output || open_mode == OpenMode::Output;
}

// A device that only reads or only writes refuses the other mode.
void RequireMode(OpenMode mode, OpenMode device_mode) {
  if (mode != device_mode) RaiseError(ErrorCode::BadFileMode, Operation::Open);
}

// The request that opens a printer port: the listing's, on the port and in
// the mode the name gives.
PrintRequest RequestForPort(const PrintRequest& print, int port, bool raw) {
  PrintRequest request = print;
  request.port = port;
  request.raw = raw;
  return request;
}

// The printer port that a reserved name (PRN, LPT1 to LPT3) names, or 0. A
// host path as given names the host entry it spells, whatever it is called.
int ReservedPrinterPort(const DosFileName& name) {
  std::string device;
  if (!name.host_path.empty() || !ReservedDeviceName(name.dos_path, device)) return 0;
  if (device == "PRN") return 1;
  return device.starts_with("LPT") ? device.back() - '0' : 0;
}

// A screen that nothing reaches (the program was started without its
// standard output) is a file number that is not open.
void RequireScreen(ConsoleIo& console) {
  if (!console.ScreenOpen()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
}

}  // namespace

ChannelTable::ChannelTable(FileSystem& files, ConsoleIo& console) : files_(files), console_(console) {}

void ChannelTable::OpenChannel(const std::string& name, int channel, OpenMode mode, NameOrigin origin,
                               TextRules rules, const PrintRequest& print) {
  if (channel < 0 || channel > kMaxChannel || name.empty()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  const NamedThing named = Classify(name, mode, origin);
  if (channel == 0) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  if (channels_[channel]) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  channels_[channel] = OpenNamed(name, named, mode, rules, print);
}

std::size_t ChannelTable::OpenWaiting(const std::string& name, OpenMode mode, NameOrigin origin, TextRules rules) {
  if (name.empty()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  std::unique_ptr<Channel> opened = OpenNamed(name, Classify(name, mode, origin), mode, rules, {});
  try {
    waiting_.push_back(std::move(opened));
  } catch (const std::bad_alloc&) {
    RaiseError(ErrorCode::OutOfMemory, Operation::Open);
  }
  return waiting_.size() - 1;
}

void ChannelTable::MoveWaiting(std::size_t waiting, int channel) {
  if (channel < 1 || channel > kMaxChannel || waiting >= waiting_.size() || !waiting_[waiting]) {
    RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  }
  if (channels_[channel]) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  channels_[channel] = std::move(waiting_[waiting]);
}

void ChannelTable::CheckStreamNotRead(StandardStream stream) const {
  if (IdentityOpen(files_.StandardStreamIdentity(stream), OpenMode::Output)) {
    RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  }
}

// A command-line word is a host path, "-" a standard stream; a
// destination whose last part is a folder's cannot be written.
ChannelTable::NamedThing ChannelTable::Classify(const std::string& name, OpenMode mode, NameOrigin origin) {
  NamedThing named;
  if (origin == NameOrigin::CommandLine && name == kStandardStreamName) {
    named.standard_stream = true;
    return named;
  }
  named.device = FindDeviceName(name);
  if (named.device != nullptr) return named;
  if (origin == NameOrigin::Prompt) {
    named.file = NormalizePath(name, files_);
    return named;
  }
  if (mode == OpenMode::Output && name.ends_with('/')) RaiseError(ErrorCode::BadFileName, Operation::Open);
  named.file = HostPathName(name, files_);
  return named;
}

std::unique_ptr<Channel> ChannelTable::OpenNamed(const std::string& name, const NamedThing& named, OpenMode mode,
                                                 TextRules rules, const PrintRequest& print) try {
  if (named.standard_stream) return OpenStandardStream(mode, rules);
  if (named.device != nullptr) {
    return (this->*named.device->open)(named.device->port, std::string_view(name).substr(5), mode, print);
  }
  return OpenFileSystemName(named.file, mode, rules, print);
} catch (const std::bad_alloc&) {
  RaiseError(ErrorCode::OutOfMemory, Operation::Open);
}

template <typename Visit>
void ChannelTable::ForEachOpen(Visit visit) const {
  for (const auto& open : channels_) {
    if (open) visit(*open);
  }
  for (const auto& open : waiting_) {
    if (open) visit(*open);
  }
}

bool ChannelTable::NamesPrinterPort(const std::string& name) {
  const DeviceName* device = FindDeviceName(name);
  return device != nullptr && device->open == &ChannelTable::OpenPrinter;
}

bool ChannelTable::NamesScreen(const std::string& name) {
  const DeviceName* device = FindDeviceName(name);
  return device != nullptr && (device->open == &ChannelTable::OpenScreen || device->open == &ChannelTable::OpenConsole);
}

// The nine device names, each with the opening of its device.
const ChannelTable::DeviceName* ChannelTable::FindDeviceName(const std::string& name) {
  static constexpr std::array<DeviceName, 9> kDeviceNames = {{
      {"KYBD", &ChannelTable::OpenKeyboard, 0},
      {"SCRN", &ChannelTable::OpenScreen, 0},
      {"CONS", &ChannelTable::OpenConsole, 0},
      {"COM1", &ChannelTable::OpenSerial, 1},
      {"COM2", &ChannelTable::OpenSerial, 2},
      {"LPT1", &ChannelTable::OpenPrinter, 1},
      {"LPT2", &ChannelTable::OpenPrinter, 2},
      {"LPT3", &ChannelTable::OpenPrinter, 3},
      {"PIPE", &ChannelTable::OpenPipe, 0},
  }};
  if (name.size() < 5 || name[4] != ':') return nullptr;
  std::string head = UpperCaseAscii(name.substr(0, 4));
  for (const DeviceName& device : kDeviceNames) {
    if (device.name == head) return &device;
  }
  return nullptr;
}

std::unique_ptr<Channel> ChannelTable::OpenKeyboard(int, std::string_view, OpenMode mode, const PrintRequest&) {
  RequireMode(mode, OpenMode::Input);
  return std::make_unique<KeyboardDevice>();
}

std::unique_ptr<Channel> ChannelTable::OpenScreen(int, std::string_view, OpenMode mode, const PrintRequest&) {
  RequireMode(mode, OpenMode::Output);
  RequireScreen(console_);
  return std::make_unique<ScreenDevice>(console_);
}

std::unique_ptr<Channel> ChannelTable::OpenConsole(int, std::string_view, OpenMode mode, const PrintRequest&) {
  RequireMode(mode, OpenMode::Output);
  RequireScreen(console_);
  return std::make_unique<ConsoleDevice>(console_);
}

std::unique_ptr<Channel> ChannelTable::OpenPipe(int, std::string_view, OpenMode, const PrintRequest&) {
  RaiseError(ErrorCode::FeatureRemoved, Operation::Open);
}

// The port must exist: the printer-port table knows it, unless the file
// is redirected to a network printer. Any failure here is 68.
std::unique_ptr<Channel> ChannelTable::OpenPrinter(int port, std::string_view options, OpenMode mode,
                                                   const PrintRequest& print) {
  RequireMode(mode, OpenMode::Output);
  std::string option = UpperCaseAscii(TrimBlanks(options));
  if (!option.empty() && option != "BIN") RaiseError(ErrorCode::BadFileName, Operation::Open);
  const bool binary = option == "BIN";

  std::unique_ptr<File> file;
  bool is_device = false;
  bool usable = files_.OpenPrinter(RequestForPort(print, port, binary), file) == Condition::Ok &&
                file->IsCharacterDevice(is_device) == Condition::Ok && is_device &&
                file->SetRawMode() == Condition::Ok &&
                (file->IsNetworkPrinter() || files_.PrinterPortAddress(port) != 0);
  if (!usable) RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  return std::make_unique<PrinterPort>(std::move(file), Printer(port), binary);
}

std::unique_ptr<Channel> ChannelTable::OpenSerial(int port, std::string_view options, OpenMode mode,
                                                  const PrintRequest&) {
  SerialSettings settings = ParseSerialOptions(options);
  ForEachOpen([&](const Channel& open) {
    if (open.HoldsSerialPort(port)) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  });
  std::unique_ptr<File> file;
  Condition condition = files_.OpenSerial(port, settings, file);
  if (condition != Condition::Ok) {
    RaiseForCondition(condition, ChannelUse::OpenDevice, true, Operation::Open);
  }
  return std::make_unique<SerialPort>(std::move(file), port, mode, settings);
}

void ChannelTable::CheckPathNotOpen(const std::string& path, OpenMode mode) const {
  ForEachOpen([&](const Channel& open) {
    if (open.Path() == path && Conflicts(mode, open.mode())) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  });
}

bool ChannelTable::IdentityOpen(const std::optional<FileId>& identity, OpenMode mode) const {
  bool found = false;
  if (identity) {
    ForEachOpen([&](const Channel& open) { found = found || (open.Identity() == identity && Conflicts(mode, open.mode())); });
  }
  return found;
}

std::unique_ptr<File> ChannelTable::OpenForInput(const DosFileName& name) {
  std::unique_ptr<File> file;
  Condition condition = files_.OpenForReading(name, file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenInput, false, Operation::Open);
  return file;
}

// A reserved printer name opens its port as a device, whose bytes are text.
std::unique_ptr<File> ChannelTable::OpenForOutput(const DosFileName& name, const PrintRequest& print, bool& existed) {
  std::unique_ptr<File> file;
  Condition condition = Condition::Ok;
  if (const int port = ReservedPrinterPort(name)) {
    condition = files_.OpenPrinter(RequestForPort(print, port, false), file);
  } else {
    condition = files_.OpenForWriting(name, file, existed);
  }
  if (condition != Condition::Ok) {
    RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  }
  return file;
}

// A character device is a system device in raw mode; anything else is a
// disk file. Either way a second name of a file already open (a link, say)
// is refused as the same path would be.
std::unique_ptr<Channel> ChannelTable::OpenFileSystemName(const DosFileName& name, OpenMode mode, TextRules rules,
                                                          const PrintRequest& print) {
  CheckPathNotOpen(name.dos_path, mode);
  bool existed = false;
  std::unique_ptr<File> file = mode == OpenMode::Input ? OpenForInput(name) : OpenForOutput(name, print, existed);
  bool is_device = false;
  if (file->IsCharacterDevice(is_device) != Condition::Ok || (is_device && file->SetRawMode() != Condition::Ok)) {
    RaiseError(ErrorCode::DeviceIoError, Operation::Open);
  }
  std::optional<FileId> identity = file->Identity();
  if (IdentityOpen(identity, mode)) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  const std::string& path = name.dos_path;
  if (mode == OpenMode::Input) {
    if (is_device) return std::make_unique<DeviceInput>(std::move(file), files_.BlockSize(), path, identity, rules);
    return std::make_unique<DiskFileInput>(std::move(file), files_.BlockSize(), path, identity, rules);
  }
  if (is_device) return std::make_unique<DeviceOutput>(std::move(file), files_.BlockSize(), path, identity);
  return std::make_unique<DiskFileOutput>(std::move(file), files_.BlockSize(), path, identity, existed);
}

// Standard input is read as CON is; standard output is written as a new
// disk file is, whatever it is, so that it gets the very bytes a listing
// file would: gathered in blocks, its bytes 26 kept.
std::unique_ptr<Channel> ChannelTable::OpenStandardStream(OpenMode mode, TextRules rules) {
  if (mode == OpenMode::Input) return OpenFileSystemName({"CON", std::string(kStandardStreamName)}, mode, rules, {});
  std::unique_ptr<File> file;
  Condition condition = files_.OpenStandardOutput(file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  std::optional<FileId> identity = file->Identity();
  if (IdentityOpen(identity, mode)) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  return std::make_unique<DiskFileOutput>(std::move(file), files_.BlockSize(), std::string(kStandardStreamName),
                                          identity, false);
}

Channel& ChannelTable::OpenedChannel(int channel, Operation operation) {
  if (channel < 1 || channel > kMaxChannel || !channels_[channel]) {
    RaiseError(ErrorCode::BadFileNameOrNumber, operation);
  }
  return *channels_[channel];
}

bool ChannelTable::AtEnd(int channel) { return OpenedChannel(channel, Operation::AtEnd).AtEnd(); }

std::string_view ChannelTable::ReadLine(int channel) {
  return OpenedChannel(channel, Operation::ReadLine).ReadLine();
}

std::optional<std::string_view> ChannelTable::NextLine(int channel) { return InputChannel(channel).NextLine(); }

Channel& ChannelTable::InputChannel(int channel) { return OpenedChannel(channel, Operation::AtEnd); }

Channel& ChannelTable::OutputChannel(int channel) {
  Channel& open = OpenedChannel(channel, Operation::Print);
  if (open.mode() == OpenMode::Input) RaiseError(ErrorCode::BadFileMode, Operation::Print);
  return open;
}

void ChannelTable::ReleaseClosed(int channel) {
  if (channels_[channel] && channels_[channel]->Released()) channels_[channel].reset();
}

void ChannelTable::CloseChannel(int channel) {
  if (channel < 1 || channel > kMaxChannel || !channels_[channel]) return;
  std::unique_ptr<Channel> closing = std::move(channels_[channel]);
  closing->Close();
}

int ChannelTable::FirstOpenChannel() const {
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    if (channels_[channel]) return channel;
  }
  return 0;
}

}  // namespace tav
