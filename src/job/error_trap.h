// The error trap: one message line and a beep for a failure, and the default
// report for a failure the trap cannot take.
#pragma once

#include <cstdint>
#include <string>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "channels/failure.h"

namespace tav {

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

class ErrorTrap {
 public:
  ErrorTrap(Console& console, ChannelTable& channels) : console_(console), channels_(channels) {}

  // Puts ReportError in force for every failure with a code up to 255.
  void Install() { installed_ = true; }
  void EnterStep(RunStep step) { step_ = step; }

  // Takes a failure raised in the run and ends the run; gives the exit status.
  int Raise(const Failure& failure);
  // The one end of every run: the trap stops being in force, every channel
  // still open is closed; exit status 0, or 255 when a close failed.
  int EndRun();

 private:
  void ReportError();
  int DefaultReport(const Failure& failure);
  void WriteDefaultReport(const Failure& failure);
  // Closes every channel still open; a close that fails gets the default
  // report. Whether one failed.
  bool CloseRemainingChannels();

  Console& console_;
  ChannelTable& channels_;
  bool installed_ = false;
  bool in_handler_ = false;
  bool enabled_ = true;
  ErrorCode code_ = 0;
  RunStep step_ = RunStep::Banner;
};

}  // namespace tav
