// The column a disk file, a system device or a serial port keeps.
#include "channels/column.h"

#include "platform/control_codes.h"

namespace tav {

std::uint8_t ColumnAfter(std::uint8_t column, std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kCarriageReturn) {
      column = 0;
    } else if (byte >= 32) {
      ++column;
    }
  }
  return column;
}

}  // namespace tav
