// The error codes of platform conditions, decided in one place.
#include "channels/condition_codes.h"

#include <optional>

namespace tav {
namespace {

// Device and disk reports: never retried, never a prompt, always a code.
std::optional<ErrorCode> CriticalCode(Condition condition, bool character_device) {
  switch (condition) {
    case Condition::SharingViolation:
    case Condition::WriteProtected: return ErrorCode::PermissionDenied;
    case Condition::UnitUnknown: return ErrorCode::DeviceUnavailable;
    case Condition::OutOfPaper: return ErrorCode::OutOfPaper;
    case Condition::WriteFault: return ErrorCode::DeviceFault;
    case Condition::NotReady: return character_device ? ErrorCode::DeviceTimeout : ErrorCode::DiskNotReady;
    case Condition::UnknownMedia: return ErrorCode::DiskMediaError;
    case Condition::ReadFault: return ErrorCode::DeviceIoError;
    case Condition::DiskFull: return ErrorCode::DiskFull;
    default: return std::nullopt;
  }
}

// A name too long for the host is a bad name, however it was given; a
// standard stream the program was started without is a file number that is
// not open, whose code is 52 ("Bad file name or number"), the code of the
// table that stands for a bad number.
ErrorCode OpenInputCode(Condition condition) {
  switch (condition) {
    case Condition::NameTooLong: return ErrorCode::BadFileName;
    case Condition::InvalidHandle: return ErrorCode::BadFileNameOrNumber;
    case Condition::PathNotFound: return ErrorCode::PathNotFound;
    case Condition::TooManyOpenFiles: return ErrorCode::TooManyFiles;
    case Condition::AccessDenied: return ErrorCode::PathFileAccessError;
    default: return ErrorCode::FileNotFound;
  }
}

// Opening an existing file for writing and creating a new one fail alike:
// a refused access, a missing path, a name or number as for input, and 67
// for the rest (too many files, no free directory entry).
ErrorCode OpenOutputCode(Condition condition) {
  switch (condition) {
    case Condition::NameTooLong: return ErrorCode::BadFileName;
    case Condition::InvalidHandle: return ErrorCode::BadFileNameOrNumber;
    case Condition::PathNotFound: return ErrorCode::PathNotFound;
    case Condition::AccessDenied: return ErrorCode::PathFileAccessError;
    default: return ErrorCode::TooManyFiles;
  }
}

ErrorCode CodeForCondition(Condition condition, ChannelUse use, bool character_device) {
  if (std::optional<ErrorCode> code = CriticalCode(condition, character_device)) return *code;
  switch (use) {
    case ChannelUse::OpenInput: return OpenInputCode(condition);
    case ChannelUse::OpenOutput: return OpenOutputCode(condition);
    case ChannelUse::ReadData:
    case ChannelUse::WriteData:
      return condition == Condition::AccessDenied && !character_device ? ErrorCode::PathFileAccessError
                                                                       : ErrorCode::DeviceIoError;
    case ChannelUse::WritePrinter:
      return condition == Condition::AccessDenied || condition == Condition::InvalidHandle
                 ? ErrorCode::DeviceUnavailable
                 : ErrorCode::DeviceIoError;
    case ChannelUse::OpenDevice:
    case ChannelUse::CloseData: return ErrorCode::DeviceIoError;
  }
  return ErrorCode::DeviceIoError;
}

}  // namespace

void RaiseForCondition(Condition condition, ChannelUse use, bool character_device, Operation operation) {
  if (condition == Condition::Interrupted) throw BreakDuringListing{};
  const ErrorCode code = CodeForCondition(condition, use, character_device);
  if (condition == Condition::ReaderGone) RaiseReaderGone(code, operation);
  RaiseError(code, operation);
}

}  // namespace tav
