// The column a disk file, a system device or a serial port keeps.
//
// The printable bytes between two codes below 32 are counted at once, found
// sixteen at a time, so that a column jump's blanks cost a fraction each.
#include "channels/column.h"

#include "text/byte_scan.h"
#include "text/control_codes.h"

namespace tav {
namespace {

constexpr auto kBelow32 = [](ByteChunk bytes) { return bytes < 32; };

}  // namespace

std::uint8_t ColumnAfter(std::uint8_t column, std::string_view bytes) {
  for (std::size_t at = 0;; ++at) {
    const std::size_t code = FindFirst(bytes, at, kBelow32);
    column = static_cast<std::uint8_t>(column + (code - at));  // kept in 8 bits, as counting one by one would
    if (code == bytes.size()) return column;
    if (static_cast<unsigned char>(bytes[code]) == kCarriageReturn) column = 0;
    at = code;
  }
}

}  // namespace tav
