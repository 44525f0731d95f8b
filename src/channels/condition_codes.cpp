// The error codes of platform conditions, decided in one place.
#include "channels/condition_codes.h"

namespace tav {
namespace {

// Device and disk reports: never retried, never a prompt, always a code.
bool CriticalCode(Condition condition, bool character_device, ErrorCode& code) {
  switch (condition) {
    case Condition::SharingViolation: code = 70; return true;
    case Condition::WriteProtected: code = 70; return true;
    case Condition::UnitUnknown: code = 68; return true;
    case Condition::OutOfPaper: code = 27; return true;
    case Condition::WriteFault: code = 25; return true;
    case Condition::NotReady: code = character_device ? 24 : 71; return true;
    case Condition::UnknownMedia: code = 72; return true;
    case Condition::ReadFault: code = 57; return true;
    default: return false;
  }
}

ErrorCode OpenInputCode(Condition condition) {
  switch (condition) {
    case Condition::PathNotFound: return 76;
    case Condition::TooManyOpenFiles: return 67;
    case Condition::AccessDenied: return 75;
    default: return 53;
  }
}

ErrorCode OpenOutputCode(Condition condition) {
  switch (condition) {
    case Condition::PathNotFound: return 76;
    case Condition::TooManyOpenFiles: return 67;
    case Condition::AccessDenied: return 75;
    default: return 67;
  }
}

ErrorCode CreateOutputCode(Condition condition) {
  switch (condition) {
    case Condition::PathNotFound: return 76;
    case Condition::AccessDenied: return 75;
    default: return 67;  // no free directory entry, too many files, the rest
  }
}

}  // namespace

ErrorCode CodeForCondition(Condition condition, ChannelUse use, bool character_device) {
  ErrorCode code = 0;
  if (CriticalCode(condition, character_device, code)) return code;
  switch (use) {
    case ChannelUse::OpenInput: return OpenInputCode(condition);
    case ChannelUse::OpenOutput: return OpenOutputCode(condition);
    case ChannelUse::CreateOutput: return CreateOutputCode(condition);
    case ChannelUse::ReadData:
    case ChannelUse::WriteData:
      return condition == Condition::AccessDenied && !character_device ? 75 : 57;
    case ChannelUse::WritePrinter:
      return condition == Condition::AccessDenied || condition == Condition::InvalidHandle ? 68 : 57;
    case ChannelUse::OpenDevice:
    case ChannelUse::CloseData: return 57;
  }
  return 57;
}

}  // namespace tav
