// Fuzz target: the option text of a serial port name. It is refused with 64
// or gives settings that are all within their ranges.
#include <string_view>

#include "channels/failure.h"
#include "channels/serial_options.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tav::fuzz::Check;
  tav::SerialSettings settings;
  try {
    settings = tav::ParseSerialOptions(tav::fuzz::Bytes(data, size));
  } catch (const tav::Failure& failure) {
    Check(failure.code == tav::ErrorCode::BadFileName, "refused options get 64");
    return 0;
  }
  Check(settings.speed >= 75 && settings.speed <= 230400, "speed 75 to 230400");
  Check(std::string_view("NOEMS").find(settings.parity) != std::string_view::npos, "parity N, O, E, M or S");
  Check(settings.data_bits >= 5 && settings.data_bits <= 8, "data bits 5 to 8");
  Check(settings.stop_bits_x2 >= 2 && settings.stop_bits_x2 <= 4, "stop bits 1, 1.5 or 2");
  return 0;
}
