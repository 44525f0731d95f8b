// The column a disk file, a system device or a serial port keeps: printable
// bytes (code 32 and up) count one each, a CR sets it back to 0, and every
// other byte below 32 leaves it as it is. It is kept in 8 bits.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

std::uint8_t ColumnAfter(std::uint8_t column, std::string_view bytes);

}  // namespace tav
