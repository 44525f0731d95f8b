// Opening a file-system name or a standard stream.
#include "channels/file_opening.h"

#include <variant>

#include "channels/channel_table.h"
#include "channels/condition_codes.h"
#include "channels/file_input.h"
#include "channels/file_output.h"
#include "channels/normalize_path.h"
#include "names/dos_names.h"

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

// The device a name opened as, put in raw mode (57 when it refuses), or
// nothing for a regular file. Either way the file's identity must not be
// open already.
template <typename Opened>
auto* PreparedDevice(const Opening& opening, Opened& opened) {
  constexpr std::size_t kDevice = 1;
  auto* device = std::get_if<kDevice>(&opened.file);
  if (device != nullptr && (*device)->SetRawMode() != Condition::Ok) {
    RaiseError(ErrorCode::DeviceIoError, Operation::Open);
  }
  opening.table.CheckIdentityNotOpen(opened.identity, opening.mode);
  return device;
}

std::unique_ptr<Channel> OpenForInput(const Opening& opening, const DosFileName& name) {
  OpenedForReading opened;
  Condition condition = opening.files.OpenForReading(name, opened);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenInput, false, Operation::Open);
  const std::size_t block = opening.files.BlockSize();
  if (auto* device = PreparedDevice(opening, opened)) {
    return std::make_unique<DeviceInput>(std::move(*device), block, name.dos_path, opened.identity, opening.rules);
  }
  std::unique_ptr<RegularInputFile>& regular = std::get<0>(opened.file);
  const std::optional<std::tm> modified = regular->ModificationTime();
  return std::make_unique<DiskFileInput>(std::move(regular), block, name.dos_path, opened.identity, opening.rules,
                                         modified);
}

// A reserved printer name opens its port as a device, whose bytes are text.
std::unique_ptr<Channel> OpenPrinterAsDevice(const Opening& opening, const DosFileName& name, int port) {
  PrintRequest request = opening.print;
  request.port = port;
  request.raw = false;
  std::unique_ptr<PrinterFile> file;
  Condition condition = opening.files.OpenPrinter(request, file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  return std::make_unique<DeviceOutput>(std::move(file), opening.files.BlockSize(), name.dos_path, std::nullopt);
}

// What a device named as a file is written with: a listing's statements,
// or a document's bytes as they are.
enum class Written : std::uint8_t { Listing, Document };

std::unique_ptr<Channel> OpenForOutput(const Opening& opening, const DosFileName& name, Written written) {
  if (const int port = ReservedPrinterPort(name)) return OpenPrinterAsDevice(opening, name, port);
  OpenedForWriting opened;
  bool existed = false;
  Condition condition = opening.files.OpenForWriting(name, opened, existed);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  const std::size_t block = opening.files.BlockSize();
  if (auto* device = PreparedDevice(opening, opened)) {
    if (written == Written::Document) {
      return std::make_unique<DocumentOutput>(std::move(*device), block, name.dos_path, opened.identity);
    }
    return std::make_unique<DeviceOutput>(std::move(*device), block, name.dos_path, opened.identity);
  }
  return std::make_unique<DiskFileOutput>(std::move(std::get<0>(opened.file)), block, name.dos_path, opened.identity,
                                          existed);
}

// A second name of a file already open (a link, say) is refused as the
// same path would be.
std::unique_ptr<Channel> OpenNamedFile(const Opening& opening, const DosFileName& name,
                                       Written written = Written::Listing) {
  opening.table.CheckPathNotOpen(name.dos_path, opening.mode);
  return opening.mode == OpenMode::Input ? OpenForInput(opening, name) : OpenForOutput(opening, name, written);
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

std::unique_ptr<Channel> OpenDocumentFile(const Opening& opening) {
  return OpenNamedFile(opening, opening.file, Written::Document);
}

std::unique_ptr<Channel> OpenStandardStream(const Opening& opening) {
  if (opening.mode == OpenMode::Input) return OpenNamedFile(opening, {"CON", std::string(kStandardStreamName)});
  std::unique_ptr<OutputFile> file;
  Condition condition = opening.files.OpenStandardOutput(file);
  if (condition != Condition::Ok) RaiseForCondition(condition, ChannelUse::OpenOutput, false, Operation::Open);
  std::optional<FileId> identity = opening.files.StandardStreamIdentity(StandardStream::Output);
  opening.table.CheckIdentityNotOpen(identity, opening.mode);
  return std::make_unique<StreamOutput>(std::move(file), opening.files.BlockSize(), std::string(kStandardStreamName),
                                        identity);
}

}  // namespace tav
