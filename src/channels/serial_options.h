// The option text of a serial port name, such as "COM1:9600,N,8,1,LF".
#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace tav {

// Parses the text after the colon. Raises 64 for anything it does not
// accept: an unknown field, a field with more in it than its value, a
// number out of range, both BIN and ASC.
SerialSettings ParseSerialOptions(std::string_view options);

}  // namespace tav
