// Tests on eight bytes at a time, for scanning text quickly.
#pragma once

#include <cstdint>

namespace tav {

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;

// Whether any of the eight bytes of word is zero.
constexpr bool HasZeroByte(std::uint64_t word) { return ((word - kEachByte) & ~word & (kEachByte << 7)) != 0; }

// Whether any of the eight bytes of word is the given byte.
constexpr bool HasByte(std::uint64_t word, unsigned char byte) { return HasZeroByte(word ^ (byte * kEachByte)); }

// How many of the eight bytes have a code of 32 or more: a byte is below 32
// exactly when its top three bits are clear.
constexpr unsigned CountPrintable(std::uint64_t word) {
  word &= 0xE0E0E0E0E0E0E0E0ull;
  std::uint64_t ones = ((word | word >> 1 | word >> 2) & 0x2020202020202020ull) >> 5;
  return static_cast<unsigned>((ones * kEachByte) >> 56);
}

}  // namespace tav
