// The error trap: one message line and a beep for a failure, the end of
// every run, and the default report for a failure while the run ends.
#include "job/error_trap.h"

#include <cstdio>
#include <utility>

#include "channels/number_text.h"
#include "job/job_state.h"

namespace tav {
namespace {

// What the run writes for a code: the line ReportError writes, or none
// where it writes the numbered "Error #" line instead, and the default
// report's text.
struct ErrorTexts {
  const char* report_line;
  const char* default_text;
};

constexpr const char* kNumberedLine = nullptr;

// One row for every code. The switch has no default, so a code added to
// ErrorCode without its row here does not compile. "unavailble" and
// "occured" are spelled as the program always spelled them, on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr ErrorTexts TextsOf(ErrorCode code) {
  using enum ErrorCode;
  // None, and a value that matches no enumerator, leave the switch for the fallback below it.
  switch (code) {
    case None: break;
    case IllegalFunctionCall: return {kNumberedLine, "Illegal function call"};
    case Overflow: return {kNumberedLine, "Overflow"};
    case OutOfMemory: return {kNumberedLine, "Out of memory"};
    case OutOfStringSpace: return {kNumberedLine, "Out of string space"};
    case DeviceTimeout: return {"Device timeout", "Device timeout"};
    case DeviceFault: return {"Device fault", "Device fault"};
    case OutOfPaper: return {"Out of Paper", "Out of paper"};
    case BadFileNameOrNumber: return {"Bad file name", "Bad file name or number"};
    case FileNotFound: return {"File not found", "File not found"};
    case BadFileMode: return {"Bad file mode", "Bad file mode"};
    case FileAlreadyOpen: return {"File already open", "File already open"};
    case DeviceIoError: return {"Device I/O error", "Device I/O error"};
    case DiskFull: return {"Disk full", "Disk full"};
    case InputPastEndOfFile: return {kNumberedLine, "Input past end of file"};
    case BadFileName: return {"Bad file name", "Bad file name"};
    case TooManyFiles: return {kNumberedLine, "Too many files"};
    case DeviceUnavailable: return {"Device unavailble", "Device unavailable"};
    case PermissionDenied: return {"Permission denied", "Permission denied"};
    case DiskNotReady: return {"Disk not ready", "Disk not ready"};
    case DiskMediaError: return {"Disk-media error", "Disk-media error"};
    case PathFileAccessError: return {"Path/File access error", "Path/File access error"};
    case PathNotFound: return {"Path not found", "Path not found"};
    case FeatureRemoved: return {kNumberedLine, "Feature removed"};
  }
  return {kNumberedLine, "Unprintable error"};
}
#pragma GCC diagnostic pop

std::string LocationText(RunStep step, Operation operation) {
  // Four hex digits, a colon, four more and the terminating null take 10 bytes; snprintf cuts off
  // anything that would not fit. RunStep::Ending is 7, so a location in that step starts "0007:".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", static_cast<unsigned>(step),
                static_cast<unsigned>(operation));
  return buffer;
}

}  // namespace

// A code with a text of its own gives just that text. The others give their number, so
// InputPastEndOfFile is shown as error 62 and its wording appears only in DefaultMessage.
std::string ErrorMessage(ErrorCode code) {
  if (const char* line = TextsOf(code).report_line) return line;
  std::string line = "Error #";
  line += NumberItemText(static_cast<float>(CodeNumber(code)));
  line += " has occured";
  return line;
}

std::string DefaultMessage(ErrorCode code) { return TextsOf(code).default_text; }

// The line is put together first and handed over in one write, for example "tavelorn: PROG.BAS:
// File not found" and a line feed.
void WriteFailureLine(Console& console, std::string_view name, const Failure& failure) {
  std::string line = "tavelorn: ";
  line += name;
  line += ": ";
  line += ErrorMessage(failure.code);
  if (!failure.detail.empty()) line += ": " + failure.detail;
  line += '\n';
  console.StandardErrorWrite(line);
}

void WaitForAnyKey(Console& console) {
  // Either stream being redirected is enough to return at once, so a run fed from a file or
  // writing to one does not stop for a key.
  if (console.InputRedirected() || console.OutputRedirected()) return;
  console.StandardOutputWrite("\r\nHit any key to return to system");
  console.Pause();
  // Keys typed before the prompt would otherwise answer it unseen.
  console.DiscardTypeAhead();
  console.ReadKey();
  console.DiscardTypeAhead();
  console.StandardOutputWrite("\r\n");
}

// While a source is listed, concerned_ holds the source's name, yet a failure to print belongs to
// the destination; the operation tells them apart. The listing channel's name must have been given
// through NameChannel before anything is printed, or the message shows an empty name.
const std::string& ErrorTrap::ConcernOf(const Failure& failure) const {
  return failure.operation == Operation::Print ? channel_names_[kListingChannel] : concerned_;
}

// The dialogue gives the failure's own code even when the reader has gone; only a command line
// turns that into 141.
int ErrorTrap::StatusOf(const Failure& failure) const {
  return face_ == RunFace::CommandLine && failure.reader_gone ? kExitReaderGone : CodeNumber(failure.code);
}

void ErrorTrap::Report(const Failure& failure) {
  if (face_ == RunFace::Dialogue) {
    console_.WriteLine(ErrorMessage(failure.code));
    console_.Beep();
  } else if (!failure.reader_gone) {
    WriteFailureLine(console_, ConcernOf(failure), failure);
  }
}

// The status is taken from this failure before the channels are closed, so on a command line a
// later failure to close cannot replace it. In the dialogue such a failure still turns it into
// 255.
int ErrorTrap::ReportError(const Failure& failure) {
  Report(failure);
  return EndRun(StatusOf(failure));
}

int ErrorTrap::EndRun(int status) {
  // Set before any channel is closed, because a default report written from here on takes its
  // location from step_.
  step_ = RunStep::Ending;
  channels_.DropWaiting();
  int close_status = kExitSuccess;
  if (CloseRemainingChannels(close_status)) return status;
  // A listing that went well but whose close finds the disk full ends with the disk-full code; a
  // run that had already failed keeps its first status.
  if (face_ == RunFace::CommandLine) return status != kExitSuccess ? status : close_status;
  WaitForAnyKey(console_);
  return kExitDefaultReport;
}

// Uses the default text, not the message line, so the two can differ for one code: "Device
// unavailable" here, "Device unavailble" there.
void ErrorTrap::WriteDefaultReport(const Failure& failure) {
  std::string report = "\r\n";
  report += DefaultMessage(failure.code);
  report += " in line 0 of module TAVELORN at address ";
  report += LocationText(step_, failure.operation);
  report += "\r\n";
  console_.StandardOutputWrite(report);
}

bool ErrorTrap::CloseRemainingChannels(int& status) {
  bool all_closed = true;
  // The first open channel is looked up afresh after each close. The loop therefore ends only if
  // CloseChannel leaves the channel no longer open even when it throws; otherwise the same channel
  // would come up again without end.
  for (int channel = channels_.FirstOpenChannel(); channel != 0; channel = channels_.FirstOpenChannel()) {
    try {
      channels_.CloseChannel(channel);
    } catch (const Failure& failure) {
      if (face_ == RunFace::Dialogue) {
        WriteDefaultReport(failure);
      } else if (!failure.reader_gone) {
        // Names are kept for channels 0 to 2 only; a higher channel falls back to the name last
        // given to Concern.
        const auto index = static_cast<std::size_t>(channel);
        WriteFailureLine(console_, index < channel_names_.size() ? channel_names_[index] : concerned_, failure);
      }
      // Must come before all_closed is cleared: the flag is still true only at the first failure,
      // so later ones are reported but leave the status alone. When every channel closes, status
      // is not touched.
      if (all_closed) status = StatusOf(failure);
      all_closed = false;
    }
  }
  return all_closed;
}

}  // namespace tav
