// The error trap: one message line and a beep for a failure, the end of
// every run, and the default report for a failure while the run ends.
#pragma once

#include <cstdint>
#include <string>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "channels/failure.h"

namespace tav {

// Exit statuses besides a failure's own code.
constexpr int kExitSuccess = 0;
constexpr int kExitBreak = 130;  // as shells report an interrupt
constexpr int kExitDefaultReport = 255;

// The line ReportError writes for a code: its message, or the fallback
// "Error #" + the code as a number item + " has occured".
std::string ErrorMessage(ErrorCode code);
// The default text DefaultReport writes for a code, "Unprintable error"
// for a code without one.
std::string DefaultMessage(ErrorCode code);

// The steps of a run, the first half of a failure's location.
enum class RunStep : std::uint16_t {
  Banner = 1,
  Names,
  Opening,
  Listing,
  IndexPage,
  Closing,
  Ending,
};

// "Hit any key to return to system" and the wait for one key, when neither
// standard input nor standard output is redirected; type-ahead is dropped.
void WaitForAnyKey(Console& console);

// Armed from its construction, right after the banner: every failure of the
// run is reported once, and the run then ends.
class ErrorTrap {
 public:
  ErrorTrap(Console& console, ChannelTable& channels) : console_(console), channels_(channels) {}

  // Where the run stands, for the location of a default report.
  void EnterStep(RunStep step) { step_ = step; }

  // Writes the failure's message line and beeps, then ends the run; the exit
  // status is the code itself.
  int ReportError(ErrorCode code);
  // The one end of every run: every channel still open is closed, its
  // buffered output written out. A close that fails gets the default report
  // (the remaining channels are still closed), then the key wait, and the
  // exit status is 255; otherwise it is the status given.
  int EndRun(int status);

 private:
  void WriteDefaultReport(const Failure& failure);
  // Whether every channel closed without a failure.
  bool CloseRemainingChannels();

  Console& console_;
  ChannelTable& channels_;
  RunStep step_ = RunStep::Banner;
};

}  // namespace tav
