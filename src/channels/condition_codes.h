// The error codes of platform conditions, decided in one place.
//
// Device and disk reports are answered as the critical-error callback of the
// original system answered them; the other conditions get the code of the
// operation that met them.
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

// The code for a condition met by an operation on a disk file or on a
// character device.
ErrorCode CodeForCondition(Condition condition, ChannelUse use, bool character_device);

}  // namespace tav
