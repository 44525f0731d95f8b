// The one place where host error numbers become platform conditions.
#pragma once

#include "platform/condition.h"

namespace tav {

// What the failing call was doing: an I/O error (EIO) is a read fault while
// reading and a write fault while writing; no space is a full directory
// when creating a file and no paper when writing to a printer.
enum class HostStep : std::uint8_t { Open, Read, Write, PrinterWrite, Other };

Condition ConditionForErrno(int error, HostStep step);

// Whether a write error means the disk is full: such a write reports the
// bytes it took, not a condition.
bool IsDiskFullErrno(int error);

// The condition of a write that cannot report the bytes it took (output
// written out later than it was given): a full disk is DiskFull, any other
// error as ConditionForErrno gives it for a write.
Condition ConditionForFailedWrite(int error);

}  // namespace tav
