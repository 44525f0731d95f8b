// NormalizePath: the one canonical DOS path of a file-system name.
//
// The rules are the DOS name rules' (names/dos_names.h); what the file
// system tells of drives and current directories, and the codes of what the
// rules refuse, are decided here.
#include "channels/normalize_path.h"

#include "channels/failure.h"
#include "names/dos_names.h"

namespace tav {
namespace {

// The current directory of the drive in DOS form; 68 when it cannot be read.
std::string CurrentDirectoryOf(char drive, FileSystem& files) {
  std::string directory;
  if (files.CurrentDirectory(drive, directory) != Condition::Ok) {
    RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  }
  return directory;
}

}  // namespace

DosFileName NormalizePath(const std::string& name, FileSystem& files) {
  const TypedDosPath typed = SplitDrive(name, files.CurrentDrive());
  if (!files.DriveExists(typed.drive)) RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  const std::string directory = typed.relative ? CurrentDirectoryOf(typed.drive, files) : std::string();
  std::optional<DosPath> path = NormalizeDosPath(typed, directory);
  if (!path) RaiseError(ErrorCode::BadFileName, Operation::Open);
  return {std::move(path->path), std::move(path->typed_name), std::move(path->typed_folders)};
}

DosFileName HostPathName(const std::string& given, FileSystem& files) {
  const char drive = files.CurrentDrive();
  const std::string directory = given.starts_with('/') ? std::string() : CurrentDirectoryOf(drive, files);
  DosPath path = DosPathOfHostPath(drive, directory, given);
  return {std::move(path.path), std::move(path.typed_name), {}, given};
}

}  // namespace tav
