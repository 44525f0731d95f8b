// The error trap: one message line and a beep for a failure, the end of
// every run, and the default report for a failure while the run ends.
#include "job/error_trap.h"

#include <array>
#include <cstdio>
#include <utility>

#include "channels/number_text.h"

namespace tav {
namespace {

struct CodeText {
  ErrorCode code;
  const char* text;
};

// ReportError's messages, in the order they are tested. "unavailble" and
// "occured" below are spelled as the program always spelled them, on purpose.
constexpr std::array<CodeText, 16> kErrorMessages = {{
    {ErrorCode::BadFileNameOrNumber, "Bad file name"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::BadFileMode, "Bad file mode"},
    {ErrorCode::FileAlreadyOpen, "File already open"},
    {ErrorCode::DeviceIoError, "Device I/O error"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::BadFileName, "Bad file name"},
    {ErrorCode::DeviceUnavailable, "Device unavailble"},
    {ErrorCode::PermissionDenied, "Permission denied"},
    {ErrorCode::DiskNotReady, "Disk not ready"},
    {ErrorCode::DiskMediaError, "Disk-media error"},
    {ErrorCode::PathFileAccessError, "Path/File access error"},
    {ErrorCode::PathNotFound, "Path not found"},
    {ErrorCode::OutOfPaper, "Out of Paper"},
    {ErrorCode::DeviceTimeout, "Device timeout"},
    {ErrorCode::DeviceFault, "Device fault"},
}};

constexpr std::array<CodeText, 23> kDefaultMessages = {{
    {ErrorCode::IllegalFunctionCall, "Illegal function call"},
    {ErrorCode::Overflow, "Overflow"},
    {ErrorCode::OutOfMemory, "Out of memory"},
    {ErrorCode::OutOfStringSpace, "Out of string space"},
    {ErrorCode::DeviceTimeout, "Device timeout"},
    {ErrorCode::DeviceFault, "Device fault"},
    {ErrorCode::OutOfPaper, "Out of paper"},
    {ErrorCode::BadFileNameOrNumber, "Bad file name or number"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::BadFileMode, "Bad file mode"},
    {ErrorCode::FileAlreadyOpen, "File already open"},
    {ErrorCode::DeviceIoError, "Device I/O error"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::InputPastEndOfFile, "Input past end of file"},
    {ErrorCode::BadFileName, "Bad file name"},
    {ErrorCode::TooManyFiles, "Too many files"},
    {ErrorCode::DeviceUnavailable, "Device unavailable"},
    {ErrorCode::PermissionDenied, "Permission denied"},
    {ErrorCode::DiskNotReady, "Disk not ready"},
    {ErrorCode::DiskMediaError, "Disk-media error"},
    {ErrorCode::PathFileAccessError, "Path/File access error"},
    {ErrorCode::PathNotFound, "Path not found"},
    {ErrorCode::FeatureRemoved, "Feature removed"},
}};

template <std::size_t N>
const char* FindText(const std::array<CodeText, N>& table, ErrorCode code) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

std::string LocationText(RunStep step, Operation operation) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", static_cast<unsigned>(step),
                static_cast<unsigned>(operation));
  return buffer;
}

}  // namespace

std::string ErrorMessage(ErrorCode code) {
  if (const char* text = FindText(kErrorMessages, code)) return text;
  std::string line = "Error #";
  line += NumberItemText(static_cast<float>(CodeNumber(code)));
  line += " has occured";
  return line;
}

std::string DefaultMessage(ErrorCode code) {
  const char* text = FindText(kDefaultMessages, code);
  return text != nullptr ? text : "Unprintable error";
}

void WaitForAnyKey(Console& console) {
  if (console.InputRedirected() || console.OutputRedirected()) return;
  console.WriteDirect("\r\nHit any key to return to system");
  console.Pause();
  console.DiscardTypeAhead();
  console.ReadKey();
  console.DiscardTypeAhead();
  console.WriteDirect("\r\n");
}

int ErrorTrap::ReportError(ErrorCode code) {
  console_.WriteLine(ErrorMessage(code));
  console_.Beep();
  return EndRun(CodeNumber(code));
}

int ErrorTrap::EndRun(int status) {
  step_ = RunStep::Ending;
  if (CloseRemainingChannels()) return status;
  WaitForAnyKey(console_);
  return kExitDefaultReport;
}

void ErrorTrap::WriteDefaultReport(const Failure& failure) {
  std::string report = "\r\n";
  report += DefaultMessage(failure.code);
  report += " in line 0 of module TAVELORN at address ";
  report += LocationText(step_, failure.operation);
  report += "\r\n";
  console_.WriteDirect(report);
}

bool ErrorTrap::CloseRemainingChannels() {
  bool all_closed = true;
  for (int channel = channels_.FirstOpenChannel(); channel != 0; channel = channels_.FirstOpenChannel()) {
    try {
      channels_.CloseChannel(channel);
    } catch (const Failure& failure) {
      WriteDefaultReport(failure);
      all_closed = false;
    }
  }
  return all_closed;
}

}  // namespace tav
