// The error codes of the program's failures, by name.
//
// Each name is that of the code's default text; the value is the code
// itself, the number the messages and the exit status show. The error trap
// holds the texts of every code, and does not compile without them.
#pragma once

#include <cstdint>

namespace tav {

enum class ErrorCode : std::uint16_t {
  None = 0,
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  OutOfStringSpace = 14,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
  FeatureRemoved = 80,
};

// The code as a number.
constexpr int CodeNumber(ErrorCode code) { return static_cast<int>(code); }

}  // namespace tav
