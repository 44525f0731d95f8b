// The error trap: one message line and a beep for a failure, and the default
// report for a failure the trap cannot take.
#include "job/error_trap.h"

#include <array>
#include <cstdio>
#include <utility>

#include "channels/number_text.h"

namespace tav {
namespace {

constexpr ErrorCode kLargestTrappedCode = 255;

struct CodeText {
  ErrorCode code;
  const char* text;
};

// ReportError's messages, in the order they are tested.
constexpr std::array<CodeText, 16> kErrorMessages = {{
    {52, "Bad file name"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {64, "Bad file name"},
    {68, "Device unavailble"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {27, "Out of Paper"},
    {24, "Device timeout"},
    {25, "Device fault"},
}};

constexpr std::array<CodeText, 23> kDefaultMessages = {{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {80, "Feature removed"},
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
  line += NumberItemText(code);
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

int ErrorTrap::Raise(const Failure& failure) {
  code_ = failure.code;
  if (enabled_ && failure.code <= kLargestTrappedCode && installed_ && !in_handler_) {
    in_handler_ = true;
    ReportError();
    return EndRun();
  }
  return DefaultReport(failure);
}

void ErrorTrap::ReportError() {
  console_.WriteLine(ErrorMessage(code_));
  console_.Beep();
}

int ErrorTrap::EndRun() {
  enabled_ = false;
  code_ = 0;
  step_ = RunStep::Ending;
  if (!CloseRemainingChannels()) return 0;
  WaitForAnyKey(console_);
  return 255;
}

void ErrorTrap::WriteDefaultReport(const Failure& failure) {
  std::string report = "\r\n";
  report += DefaultMessage(failure.code);
  report += " in line 0 of module TAVELORN at address ";
  report += LocationText(step_, failure.operation);
  report += "\r\n";
  console_.WriteDirect(report);
}

int ErrorTrap::DefaultReport(const Failure& failure) {
  WriteDefaultReport(failure);
  enabled_ = false;
  CloseRemainingChannels();
  WaitForAnyKey(console_);
  return 255;
}

bool ErrorTrap::CloseRemainingChannels() {
  bool failed = false;
  for (int channel = channels_.FirstOpenChannel(); channel != 0; channel = channels_.FirstOpenChannel()) {
    try {
      channels_.CloseChannel(channel);
    } catch (const Failure& failure) {
      code_ = failure.code;
      WriteDefaultReport(failure);
      failed = true;
    }
  }
  return failed;
}

}  // namespace tav
