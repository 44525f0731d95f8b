// The channel table: channels 1 to 255, opened, read and closed by number.
//
// A name is a device name when its fifth character is a colon and its first
// four, upper-cased, are one of the nine device names; everything after the
// colon is that device's option text. Every other name is a file-system name:
// it is normalised, checked against the files already open, and opened as a
// disk file or, when the file system reports a character device, as a system
// device in raw mode.
#include "channels/channel_table.h"

#include <algorithm>
#include <new>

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

constexpr std::array<std::string_view, 9> kDeviceNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                          "LPT1", "LPT2", "LPT3", "PIPE"};

// The index of a device name in kDeviceNames, or -1 for a file-system name.
int DeviceIndex(const std::string& name) {
  if (name.size() < 5 || name[4] != ':') return -1;
  std::string head = UpperCaseAscii(name.substr(0, 4));
  auto found = std::find(kDeviceNames.begin(), kDeviceNames.end(), head);
  return found == kDeviceNames.end() ? -1 : static_cast<int>(found - kDeviceNames.begin());
}

bool IsFileSystemKind(ChannelKind kind) {
  return kind == ChannelKind::DiskFile || kind == ChannelKind::SystemDevice;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

ChannelTable::ChannelTable(Platform& platform) : platform_(platform) {}

void ChannelTable::OpenChannel(const std::string& name, int channel, OpenMode mode) {
  if (channel < 0 || channel > kMaxChannel || name.empty()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  bool device = DeviceIndex(name) >= 0;
  DosFileName normalized;
  if (!device) normalized = NormalizePath(name, platform_);
  if (channel == 0) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  if (channels_[channel]) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  try {
    channels_[channel] = device ? OpenDevice(name, mode)
                                : OpenFileSystemName(normalized, mode);
  } catch (const std::bad_alloc&) {
    RaiseError(ErrorCode::OutOfMemory, Operation::Open);
  }
}

std::unique_ptr<Channel> ChannelTable::OpenDevice(const std::string& name, OpenMode mode) {
  std::string_view options = std::string_view(name).substr(5);
  const bool output = mode == OpenMode::Output;
  switch (DeviceIndex(name)) {
    case 0:  // KYBD:
      if (output) RaiseError(ErrorCode::BadFileMode, Operation::Open);
      return std::make_unique<KeyboardDevice>();
    case 1:  // SCRN:
      if (!output) RaiseError(ErrorCode::BadFileMode, Operation::Open);
      return std::make_unique<ScreenDevice>(platform_);
    case 2:  // CONS:
      if (!output) RaiseError(ErrorCode::BadFileMode, Operation::Open);
      return std::make_unique<ConsoleDevice>(platform_);
    case 3:
    case 4:  // COM1:, COM2:
      return OpenSerial(DeviceIndex(name) - 2, options, mode);
    case 5:
    case 6:
    case 7:  // LPT1: to LPT3:
      return OpenPrinter(DeviceIndex(name) - 4, options, mode);
    default:  // PIPE:
      RaiseError(ErrorCode::FeatureRemoved, Operation::Open);
  }
}

std::unique_ptr<Channel> ChannelTable::OpenPrinter(int port, std::string_view options, OpenMode mode) {
  if (mode != OpenMode::Output) RaiseError(ErrorCode::BadFileMode, Operation::Open);
  std::string option = UpperCaseAscii(TrimBlanks(options));
  if (!option.empty() && option != "BIN") RaiseError(ErrorCode::BadFileName, Operation::Open);

  Handle handle = 0;
  std::string device = "LPT" + std::to_string(port);
  if (platform_.OpenFile({device, device}, Access::Write, handle) != Condition::Ok)
    RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  bool is_device = false;
  bool usable = platform_.IsCharacterDevice(handle, is_device) == Condition::Ok && is_device &&
                platform_.SetRawMode(handle) == Condition::Ok &&
                (platform_.IsNetworkPrinter(handle) || platform_.PrinterPortAddress(port) != 0);
  if (!usable) {
    platform_.Close(handle);
    RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  }
  return std::make_unique<PrinterPort>(platform_, handle, Printer(port), option == "BIN");
}

std::unique_ptr<Channel> ChannelTable::OpenSerial(int port, std::string_view options, OpenMode mode) {
  SerialSettings settings = ParseSerialOptions(options);
  for (const auto& open : channels_) {
    auto* serial = dynamic_cast<SerialPort*>(open.get());
    if (serial != nullptr && serial->port() == port) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  }
  Handle handle = 0;
  Condition condition = platform_.OpenSerial(port, settings, handle);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::OpenDevice, true), Operation::Open);
  }
  return std::make_unique<SerialPort>(platform_, handle, port, mode, settings);
}

void ChannelTable::CheckNotOpenElsewhere(const std::string& path, OpenMode mode) const {
  for (const auto& open : channels_) {
    if (!open || !IsFileSystemKind(open->kind()) || open->Path() != path) continue;
    if (mode == OpenMode::Output || open->mode() == OpenMode::Output)
      RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  }
}

void ChannelTable::CheckIdentityNotOpen(const std::optional<FileId>& identity, OpenMode mode) const {
  if (!identity) return;
  for (const auto& open : channels_) {
    if (!open || open->Identity() != identity) continue;
    if (mode == OpenMode::Output || open->mode() == OpenMode::Output)
      RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  }
}

Handle ChannelTable::OpenForInput(const DosFileName& name) {
  Handle handle = 0;
  Condition condition = platform_.OpenFile(name, Access::Read, handle);
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::OpenInput, false), Operation::Open);
  }
  return handle;
}

// Opens an existing file write-only, keeping its content for now; a file
// that does not exist is created, closed, and opened write-only again.
Handle ChannelTable::OpenForOutput(const DosFileName& name, bool& existed) {
  Handle handle = 0;
  Condition condition = platform_.OpenFile(name, Access::Write, handle);
  existed = condition == Condition::Ok;
  if (condition == Condition::FileNotFound) {
    condition = platform_.CreateFile(name, handle);
    if (condition != Condition::Ok) {
      RaiseError(CodeForCondition(condition, ChannelUse::CreateOutput, false), Operation::Open);
    }
    platform_.Close(handle);
    condition = platform_.OpenFile(name, Access::Write, handle);
  }
  if (condition != Condition::Ok) {
    RaiseError(CodeForCondition(condition, ChannelUse::OpenOutput, false), Operation::Open);
  }
  return handle;
}

std::unique_ptr<Channel> ChannelTable::OpenFileSystemName(const DosFileName& name, OpenMode mode) {
  const std::string& path = name.dos_path;
  CheckNotOpenElsewhere(path, mode);
  bool existed = false;
  Handle handle = mode == OpenMode::Input ? OpenForInput(name) : OpenForOutput(name, existed);
  bool is_device = false;
  ErrorCode failed = ErrorCode::None;
  std::optional<FileId> identity;
  if (platform_.IsCharacterDevice(handle, is_device) != Condition::Ok ||
      (is_device && platform_.SetRawMode(handle) != Condition::Ok)) {
    failed = ErrorCode::DeviceIoError;
  } else if (!is_device) {
    identity = platform_.Identity(handle);
    try {
      CheckIdentityNotOpen(identity, mode);
    } catch (const Failure& failure) {
      failed = failure.code;
    }
  }
  if (failed != ErrorCode::None) {
    platform_.Close(handle);
    RaiseError(failed, Operation::Open);
  }
  ChannelKind kind = is_device ? ChannelKind::SystemDevice : ChannelKind::DiskFile;
  if (mode == OpenMode::Input) return std::make_unique<FileInput>(kind, platform_, handle, path, identity);
  return std::make_unique<FileOutput>(kind, platform_, handle, path, identity, existed);
}

Channel& ChannelTable::OpenedChannel(int channel, Operation operation) {
  if (channel < 1 || channel > kMaxChannel || !channels_[channel])
    RaiseError(ErrorCode::BadFileNameOrNumber, operation);
  return *channels_[channel];
}

bool ChannelTable::AtEnd(int channel) { return OpenedChannel(channel, Operation::AtEnd).AtEnd(); }

const std::string& ChannelTable::ReadLine(int channel) {
  return OpenedChannel(channel, Operation::ReadLine).ReadLine();
}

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
