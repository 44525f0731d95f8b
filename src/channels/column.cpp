// The column a disk file, a system device or a serial port keeps.
#include "channels/column.h"

#include <cstring>

#include "channels/word_scan.h"
#include "platform/control_codes.h"

namespace tav {

// Eight bytes without a CR are counted at once.
std::uint8_t ColumnAfter(std::uint8_t column, std::string_view bytes) {
  unsigned counted = column;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (HasByte(word, kCarriageReturn)) break;
    counted += CountPrintable(word);
  }
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == kCarriageReturn) {
      counted = 0;
    } else if (byte >= 32) {
      ++counted;
    }
  }
  return static_cast<std::uint8_t>(counted);
}

}  // namespace tav
