// Opening a file-system name or a standard stream.
#include "channels/file_opening.h"

#include "channels/channel_table.h"
#include "channels/condition_codes.h"
#include "channels/file_input.h"
#include "channels/file_output.h"
#include "channels/normalize_path.h"
#include "platform/dos_names.h"

namespace tav {
namespace {

// The printer port that a reserved name (PRN, LPT1 to LPT3) names, or 0. A
// host path as given names the host entry it spells, whatever it is called.
int ReservedPrinterPort(const DosFileName& name) {
  std::string device;
  if (!name.host_path.empty() || !ReservedDeviceName(name.dos_path, device)) return 0;
  if (device == "PRN") return 1;
  return device.starts_with("LPT") ? device.back() - '0' : 0;
}

std::unique_ptr<File> OpenForInput(const Opening& opening, const DosFileName& name) {
  std::unique_ptr<File> file;
  Condition condition = opening.files.OpenForReading(name, file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenInput, false, Operation::Open);
  return file;
}

// A reserved printer name opens its port as a device, whose bytes are text.
std::unique_ptr<File> OpenForOutput(const Opening& opening, const DosFileName& name, bool& existed) {
  std::unique_ptr<File> file;
  Condition condition = Condition::Ok;
  if (const int port = ReservedPrinterPort(name)) {
    PrintRequest request = opening.print;
    request.port = port;
    request.raw = false;
    condition = opening.files.OpenPrinter(request, file);
  } else {
    condition = opening.files.OpenForWriting(name, file, existed);
  }
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  return file;
}

// A character device is a system device in raw mode; anything else is a
// disk file.
std::unique_ptr<Channel> OpenNamedFile(const Opening& opening, const DosFileName& name) {
  opening.table.CheckPathNotOpen(name.dos_path, opening.mode);
  bool existed = false;
  std::unique_ptr<File> file =
      opening.mode == OpenMode::Input ? OpenForInput(opening, name) : OpenForOutput(opening, name, existed);
  bool is_device = false;
  if (file->IsCharacterDevice(is_device) != Condition::Ok || (is_device && file->SetRawMode() != Condition::Ok)) {
    RaiseError(ErrorCode::DeviceIoError, Operation::Open);
  }
  std::optional<FileId> identity = file->Identity();
  opening.table.CheckIdentityNotOpen(identity, opening.mode);
  const std::size_t block = opening.files.BlockSize();
  const std::string& path = name.dos_path;
  if (opening.mode == OpenMode::Input) {
    if (is_device) return std::make_unique<DeviceInput>(std::move(file), block, path, identity, opening.rules);
    return std::make_unique<DiskFileInput>(std::move(file), block, path, identity, opening.rules);
  }
  if (is_device) return std::make_unique<DeviceOutput>(std::move(file), block, path, identity);
  return std::make_unique<DiskFileOutput>(std::move(file), block, path, identity, existed);
}

}  // namespace

void ResolveDosName(Opening& opening) { opening.file = NormalizePath(std::string(opening.name), opening.files); }

void ResolveHostPath(Opening& opening) {
  if (opening.mode == OpenMode::Output && opening.name.ends_with('/')) {
    RaiseError(ErrorCode::BadFileName, Operation::Open);
  }
  opening.file = HostPathName(std::string(opening.name), opening.files);
}

std::unique_ptr<Channel> OpenFileSystemName(const Opening& opening) { return OpenNamedFile(opening, opening.file); }

std::unique_ptr<Channel> OpenStandardStream(const Opening& opening) {
  if (opening.mode == OpenMode::Input) return OpenNamedFile(opening, {"CON", std::string(kStandardStreamName)});
  std::unique_ptr<File> file;
  Condition condition = opening.files.OpenStandardOutput(file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  std::optional<FileId> identity = file->Identity();
  opening.table.CheckIdentityNotOpen(identity, opening.mode);
  return std::make_unique<DiskFileOutput>(std::move(file), opening.files.BlockSize(),
                                          std::string(kStandardStreamName), identity, false);
}

}  // namespace tav
