// The error codes of platform conditions, decided in one place.
//
// Device and disk reports are answered as the critical-error callback of the
// original system answered them; the other conditions get the code of the
// operation that met them. An operation that the break key ended has no code.
#pragma once

#include "channels/failure.h"
#include "platform/file_system.h"

namespace tav {

enum class ChannelUse : std::uint8_t {
  OpenInput,
  OpenOutput,  // opening an existing file or creating a new one
  OpenDevice,
  ReadData,
  WriteData,
  WritePrinter,
  CloseData,
};

// Raises what a condition other than Ok, met by an operation on a disk file
// or on a character device, means for the use: the failure with its code,
// or BreakDuringListing when the break key ended the operation.
[[noreturn]] void RaiseForCondition(Condition condition, ChannelUse use, bool character_device, Operation operation);

}  // namespace tav
