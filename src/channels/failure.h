// The failure that every failing channel, console or text operation raises.
//
// A failure carries its error code and the operation that raised it, so
// that a failure the trap cannot take can still name the failing step. It
// travels as a C++ exception from the point of failure to the one trap that
// catches it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "channels/error_code.h"

namespace tav {

// The operations that raise failures, as the second half of a location.
enum class Operation : std::uint16_t {
  Open = 1,
  AtEnd,
  ReadLine,
  Print,
  Close,
  Console,
  Index,
};

struct Failure : std::exception {
  Failure(ErrorCode error_code, Operation failed_operation, bool gone = false, std::string why = {})
      : code(error_code), operation(failed_operation), reader_gone(gone), detail(std::move(why)) {}
  const char* what() const noexcept override { return "Tavelorn failure"; }

  ErrorCode code;
  Operation operation;
  // The write went into a pipe whose reader had closed it: a failure like
  // any other where the program's answers are typed, the quiet end of a
  // tool whose output a pager or `head` no longer wants on a command line.
  bool reader_gone;
  // What a command line's failure line says after the message, where the
  // message alone would not tell what to do (a library that is missing,
  // and the Debian package that brings it); empty for most.
  std::string detail;
};

// Raises the failure; never returns to the operation that failed.
[[noreturn]] void RaiseError(ErrorCode code, Operation operation);
// Raises the failure with what the command line's failure line adds.
[[noreturn]] void RaiseErrorSaying(ErrorCode code, Operation operation, std::string detail);
// Raises the failure of a write whose reader has gone.
[[noreturn]] void RaiseReaderGone(ErrorCode code, Operation operation);
// Raises a failure again as one of the operation that met it (a close
// whose last write failed).
[[noreturn]] void RaiseAgain(const Failure& failure, Operation operation);

// What a channel operation raises when the break key ended it: a wait for a
// device, or a read of a device whose data has no end. It is no failure and
// carries no error code; the run ends as after any break while it lists.
struct BreakDuringListing {};

}  // namespace tav
