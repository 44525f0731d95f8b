// What a user sees of each failure the trap reports, for tests: the exit
// status, the message line and the default report's text, written out here
// rather than taken from the program, so that a renumbered code or a changed
// text fails the tests that expect them.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "channels/error_code.h"

namespace tav::test {

struct ReportedError {
  ErrorCode code;
  int status;  // the exit status, the code's number
  std::string_view line;
  std::string_view default_text;
};

inline constexpr std::array<ReportedError, 23> kReportedErrors = {{
    {ErrorCode::IllegalFunctionCall, 5, "Error # 5  has occured", "Illegal function call"},
    {ErrorCode::Overflow, 6, "Error # 6  has occured", "Overflow"},
    {ErrorCode::OutOfMemory, 7, "Error # 7  has occured", "Out of memory"},
    {ErrorCode::OutOfStringSpace, 14, "Error # 14  has occured", "Out of string space"},
    {ErrorCode::DeviceTimeout, 24, "Device timeout", "Device timeout"},
    {ErrorCode::DeviceFault, 25, "Device fault", "Device fault"},
    {ErrorCode::OutOfPaper, 27, "Out of Paper", "Out of paper"},
    {ErrorCode::BadFileNameOrNumber, 52, "Bad file name", "Bad file name or number"},
    {ErrorCode::FileNotFound, 53, "File not found", "File not found"},
    {ErrorCode::BadFileMode, 54, "Bad file mode", "Bad file mode"},
    {ErrorCode::FileAlreadyOpen, 55, "File already open", "File already open"},
    {ErrorCode::DeviceIoError, 57, "Device I/O error", "Device I/O error"},
    {ErrorCode::DiskFull, 61, "Disk full", "Disk full"},
    {ErrorCode::InputPastEndOfFile, 62, "Error # 62  has occured", "Input past end of file"},
    {ErrorCode::BadFileName, 64, "Bad file name", "Bad file name"},
    {ErrorCode::TooManyFiles, 67, "Error # 67  has occured", "Too many files"},
    {ErrorCode::DeviceUnavailable, 68, "Device unavailble", "Device unavailable"},
    {ErrorCode::PermissionDenied, 70, "Permission denied", "Permission denied"},
    {ErrorCode::DiskNotReady, 71, "Disk not ready", "Disk not ready"},
    {ErrorCode::DiskMediaError, 72, "Disk-media error", "Disk-media error"},
    {ErrorCode::PathFileAccessError, 75, "Path/File access error", "Path/File access error"},
    {ErrorCode::PathNotFound, 76, "Path not found", "Path not found"},
    {ErrorCode::FeatureRemoved, 80, "Error # 80  has occured", "Feature removed"},
}};

// The row of a code; for a code without one, a row that no run matches.
inline ReportedError Reported(ErrorCode code) {
  const auto row = std::find_if(kReportedErrors.begin(), kReportedErrors.end(),
                                [code](const ReportedError& r) { return r.code == code; });
  return row != kReportedErrors.end() ? *row : ReportedError{code, -1, "<no such code>", "<no such code>"};
}

}  // namespace tav::test
