// Copying the short runs of bytes that make a line (a margin, a line's text,
// the progress line) into a buffer inline, without a call per run.
//
// A run is copied in pieces of a fixed size, each a plain load and store; the
// last piece ends where the run ends, over bytes an earlier piece copied, so
// that no byte outside the run is read or written. Without a call the
// function that copies stays a leaf, with no registers to save.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// GCC at -O3, inlining a copy of a run it knows to be one byte long, reports
// reads past it on the branches for longer runs, which such a run never takes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

namespace tav {
namespace byte_copy {

constexpr std::size_t kPiece = 16;

// The first and the last `size` bytes of the run (size <= count <= 2 * size).
template <std::size_t size>
inline void CopyEnds(char* to, const char* from, std::size_t count) {
  char first[size];
  char last[size];
  std::memcpy(first, from, size);
  std::memcpy(last, from + count - size, size);
  std::memcpy(to, first, size);
  std::memcpy(to + count - size, last, size);
}

}  // namespace byte_copy

// Copies the bytes to `to`, which must have room for them and must not
// overlap them; gives the place after them.
inline char* CopyBytes(char* to, std::string_view bytes) {
  using byte_copy::CopyEnds;
  using byte_copy::kPiece;
  const char* from = bytes.data();
  const std::size_t count = bytes.size();
  if (count >= kPiece) {
    for (std::size_t at = kPiece; at < count - kPiece; at += kPiece) std::memcpy(to + at, from + at, kPiece);
    CopyEnds<kPiece>(to, from, count);
  } else if (count >= 8) {
    CopyEnds<8>(to, from, count);
  } else if (count >= 4) {
    CopyEnds<4>(to, from, count);
  } else if (count >= 2) {
    CopyEnds<2>(to, from, count);
  } else if (count == 1) {
    *to = *from;
  }
  return to + count;
}

}  // namespace tav

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
