// Line settings of a serial port, as termios.
#pragma once

#include <termios.h>

#include "platform/file_system.h"

namespace tav {

// Turns mode into a raw line with the given speed, parity, data and stop
// bits; false for a speed the host lacks.
bool MakeSerialMode(const SerialSettings& settings, termios& mode);

// Sets a serial line raw with the given speed, parity, data and stop bits.
// The old settings are saved for when the file is closed. UnitUnknown
// when fd is no terminal; GeneralFailure for a speed the host lacks.
Condition ConfigureSerialLine(int fd, const SerialSettings& settings);

}  // namespace tav
