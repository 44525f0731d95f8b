// The printer-port table of the PC: the I/O address of each installed
// printer port, 0 for a port that is not there.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

// The addresses ports 1 to 3 have when they are installed.
constexpr std::array<std::uint16_t, 3> kPrinterPortAddresses = {0x378, 0x278, 0x3BC};

constexpr std::uint16_t InstalledPortAddress(int port) {
  return port >= 1 && port <= 3 ? kPrinterPortAddresses[static_cast<std::size_t>(port - 1)] : 0;
}

}  // namespace tav
