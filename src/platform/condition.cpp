// Names of the platform's conditions, for test output and diagnostics.
#include "platform/condition.h"

namespace tav {

const char* ConditionName(Condition condition) {
  switch (condition) {
    case Condition::Ok: return "Ok";
    case Condition::FileNotFound: return "FileNotFound";
    case Condition::PathNotFound: return "PathNotFound";
    case Condition::TooManyOpenFiles: return "TooManyOpenFiles";
    case Condition::AccessDenied: return "AccessDenied";
    case Condition::SharingViolation: return "SharingViolation";
    case Condition::DirectoryFull: return "DirectoryFull";
    case Condition::WriteProtected: return "WriteProtected";
    case Condition::UnitUnknown: return "UnitUnknown";
    case Condition::NotReady: return "NotReady";
    case Condition::OutOfPaper: return "OutOfPaper";
    case Condition::WriteFault: return "WriteFault";
    case Condition::ReadFault: return "ReadFault";
    case Condition::UnknownMedia: return "UnknownMedia";
    case Condition::InvalidHandle: return "InvalidHandle";
    case Condition::NameTooLong: return "NameTooLong";
    case Condition::GeneralFailure: return "GeneralFailure";
    case Condition::ReaderGone: return "ReaderGone";
    case Condition::DiskFull: return "DiskFull";
    case Condition::Interrupted: return "Interrupted";
  }
  return "?";
}

}  // namespace tav
