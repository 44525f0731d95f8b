// The one place where host error numbers become platform conditions.
#include "platform/linux/files/errno_conditions.h"

#include <cerrno>

namespace tav {

Condition ConditionForErrno(int error, HostStep step) {
  switch (error) {
    case 0: return Condition::Ok;
    case ENOENT: return Condition::FileNotFound;
    case ENOTDIR: return Condition::PathNotFound;
    case ENAMETOOLONG: return Condition::NameTooLong;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP: return Condition::AccessDenied;  // symbolic links that lead round in a loop
    case EROFS: return Condition::WriteProtected;
    case EMFILE:
    case ENFILE: return Condition::TooManyOpenFiles;
    case EBUSY:
    case ETXTBSY: return Condition::SharingViolation;
    case ENXIO:
    case ENODEV: return Condition::UnitUnknown;
    case EAGAIN:
    case ETIMEDOUT: return Condition::NotReady;
    case EBADF: return Condition::InvalidHandle;
    case EPIPE: return Condition::ReaderGone;
    case EINTR: return Condition::Interrupted;  // only a break gives up on a call that EINTR cut short
    case ENOSPC:
    case EDQUOT:
      if (step == HostStep::Open) return Condition::DirectoryFull;
      return step == HostStep::PrinterWrite ? Condition::OutOfPaper : Condition::WriteFault;
    case EIO:
      if (step == HostStep::Read) return Condition::ReadFault;
      if (step == HostStep::Write || step == HostStep::PrinterWrite) return Condition::WriteFault;
      return Condition::GeneralFailure;
    default: return Condition::GeneralFailure;
  }
}

bool IsDiskFullErrno(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

Condition ConditionForFailedWrite(int error) {
  return IsDiskFullErrno(error) ? Condition::DiskFull : ConditionForErrno(error, HostStep::Write);
}

}  // namespace tav
