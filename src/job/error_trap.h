// The error trap: one message line and a beep for a failure, the end of
// every run, and the default report for a failure while the run ends; on a
// command line, one line on standard error for each failure instead.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "channels/failure.h"

namespace tav {

// Exit statuses besides a failure's own code.
constexpr int kExitSuccess = 0;
constexpr int kExitBreak = 130;  // as shells report an interrupt
constexpr int kExitDefaultReport = 255;
constexpr int kExitReaderGone = 141;  // as shells report a program that SIGPIPE ended

// The line ReportError writes for a code: its message, or the fallback
// "Error #" + the code as a number item + " has occured".
std::string ErrorMessage(ErrorCode code);
// The default text DefaultReport writes for a code, "Unprintable error"
// for a code without one.
std::string DefaultMessage(ErrorCode code);

// The line a command line writes on standard error for a failure that
// concerns the name: "tavelorn: NAME: " and the message line of the code,
// then ": " and the failure's detail where it has one.
void WriteFailureLine(Console& console, std::string_view name, const Failure& failure);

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

// How a run tells its user of a failure.
enum class RunFace : std::uint8_t {
  // The message line on the console and a beep; a close that fails as the
  // run ends gets the default report and the key wait.
  Dialogue,
  // One line on standard error, "tavelorn: NAME: TEXT", where TEXT is the
  // dialogue's message line and NAME the name the failure concerns; no
  // beep and no key wait. A reader of the listing that has gone ends the
  // run quietly.
  CommandLine,
};

// Armed from its construction, right after the banner: every failure of the
// run is reported once, and the run then ends.
class ErrorTrap {
 public:
  ErrorTrap(Console& console, ChannelTable& channels, RunFace face = RunFace::Dialogue)
      : console_(console), channels_(channels), face_(face) {}

  // Where the run stands, for the location of a default report.
  void EnterStep(RunStep step) { step_ = step; }
  // On a command line: the name that failures of the channel concern. A
  // failure to write concerns the listing channel's name, any other the
  // name that Concern gave last.
  void NameChannel(int channel, std::string name) { channel_names_.at(channel) = std::move(name); }
  void Concern(std::string name) { concerned_ = std::move(name); }

  // Reports the failure, then ends the run; the exit status is the code
  // itself (141 on a command line whose listing's reader has gone).
  int ReportError(const Failure& failure);
  // Reports the failure as ReportError does and goes on: the run ends later
  // (a command line reports every source that cannot be opened).
  void Report(const Failure& failure);
  // Runs the steps of a run under the trap and gives the exit status: a
  // failure is reported and ends the run, running out of memory is "Out of
  // memory" (7), and a break ends the run with the break's status.
  template <typename Steps>
  int Run(Steps steps) {
    try {
      return steps();
    } catch (const Failure& failure) {
      return ReportError(failure);
    } catch (const std::bad_alloc&) {
      return ReportError(Failure(ErrorCode::OutOfMemory, Operation::Open));
    } catch (const BreakDuringListing&) {
      return EndRun(console_.BreakExitStatus());
    }
  }
  // The one end of every run: every channel still open is closed, its
  // buffered output written out, and every channel that waits released. In the dialogue a close that fails gets
  // the default report (the remaining channels are still closed), then the
  // key wait, and the exit status is 255; on a command line it is reported
  // as any failure, and the status stays the one given unless that was 0.
  // Otherwise it is the status given.
  int EndRun(int status);

 private:
  void WriteDefaultReport(const Failure& failure);
  // The name a failure concerns on a command line.
  const std::string& ConcernOf(const Failure& failure) const;
  // The exit status of a reported failure.
  int StatusOf(const Failure& failure) const;
  // Whether every channel closed without a failure; on a command line the
  // status of the first that failed.
  bool CloseRemainingChannels(int& status);

  Console& console_;
  ChannelTable& channels_;
  RunFace face_;
  RunStep step_ = RunStep::Banner;
  std::array<std::string, 3> channel_names_;  // channels 0 to 2, those of a run
  std::string concerned_;
};

}  // namespace tav
