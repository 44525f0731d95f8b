// Finding the first of a few bytes that matter in a text (line ends for the
// reader, the first letters of the words of the definition test, bytes the
// status line cannot hold back) sixteen bytes at a time, so that the bytes
// in between cost a fraction each; whether a text holds any of them; and
// the marks of a buffer kept block by block, for a reader that looks for
// the next one again and again.
//
// The sixteen bytes are a vector of the compiler's vector extension, which
// g++ and clang turn into the host's vector instructions (or plain ones
// where it has none). Where the host has SSE2, the marks of a test become a
// mask of bits in one instruction; elsewhere a portable packing does it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tav {

// Sixteen bytes; a test on a chunk gives a chunk of marks, 0xFF where the
// test holds and 0 elsewhere.
using ByteChunk = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kChunkSize = sizeof(ByteChunk);
constexpr std::size_t kMarkBlockSize = 64;

namespace byte_scan {

inline ByteChunk LoadChunk(const char* at) {
  ByteChunk chunk;
  std::memcpy(&chunk, at, kChunkSize);
  return chunk;
}

// The count (below kChunkSize) bytes at `at`, then zeros; copied in pieces of
// fixed size, which compile to plain loads.
inline ByteChunk LoadShortChunk(const char* at, std::size_t count) {
  unsigned char bytes[kChunkSize] = {};
  std::size_t done = 0;
  for (std::size_t piece : {8, 4, 2, 1}) {
    if ((count & piece) == 0) continue;
    std::memcpy(bytes + done, at + done, piece);
    done += piece;
  }
  ByteChunk chunk;
  std::memcpy(&chunk, bytes, kChunkSize);
  return chunk;
}

// Eight marks as one word, the first in the lowest place on every host.
inline std::uint64_t MarkWord(const unsigned char* marks) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, marks, 8);
  } else {
    for (int k = 0; k < 8; ++k) word |= std::uint64_t{marks[k]} << (8 * k);
  }
  return word;
}

// The top bits of a word's eight bytes as eight bits, the lowest byte's
// lowest: one multiplication moves each to its place in the top byte, and
// no two of them meet on the way.
inline std::uint32_t PackedTopBits(std::uint64_t word) {
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  constexpr std::uint64_t kGather = 0x0002040810204081;
  return static_cast<std::uint32_t>(((word & kTopBits) * kGather) >> 56);
}

// The marks as a mask of kChunkSize bits, the first byte's in the lowest;
// the path for hosts without SSE2.
inline std::uint32_t PortableMarkMask(ByteChunk marks) {
  unsigned char bytes[kChunkSize];
  std::memcpy(bytes, &marks, kChunkSize);
  return PackedTopBits(MarkWord(bytes)) | PackedTopBits(MarkWord(bytes + 8)) << 8;
}

inline std::uint32_t MarkMask(ByteChunk marks) {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(marks)));
#else
  return PortableMarkMask(marks);
#endif
}

// The marks of the test on chunk as a mask of kChunkSize bits, the first
// byte's in the lowest.
template <typename Test>
std::uint32_t Marked(ByteChunk chunk, Test test) {
  return MarkMask(std::bit_cast<ByteChunk>(test(chunk)));
}

// The marks of the test on the kMarkBlockSize bytes at `at`, as a mask of
// 64 bits, the first byte's in the lowest.
template <typename Test>
std::uint64_t MarkedBlock(const char* at, Test test) {
  std::uint64_t marked = 0;
  for (std::size_t chunk = 0; chunk < kMarkBlockSize / kChunkSize; ++chunk) {
    marked |= std::uint64_t{Marked(LoadChunk(at + chunk * kChunkSize), test)} << (chunk * kChunkSize);
  }
  return marked;
}

// Whether the test marks any of the count bytes at `at` (count below
// kChunkSize): two pieces of them, the first and the last (which may
// overlap), are loaded side by side into one chunk and tested together.
template <typename Piece, typename Test>
bool AnyMarkedInPieces(const char* at, std::size_t count, Test test) {
  typedef Piece Pieces __attribute__((vector_size(kChunkSize)));
  constexpr std::uint32_t kTwoPieces = (std::uint32_t{1} << (2 * sizeof(Piece))) - 1;
  Piece first;
  Piece last;
  std::memcpy(&first, at, sizeof(Piece));
  std::memcpy(&last, at + count - sizeof(Piece), sizeof(Piece));
  return (Marked(std::bit_cast<ByteChunk>(Pieces{first, last}), test) & kTwoPieces) != 0;
}

template <typename Test>
bool AnyMarkedInShort(const char* at, std::size_t count, Test test) {
  if (count >= 8) return AnyMarkedInPieces<std::uint64_t>(at, count, test);
  if (count >= 4) return AnyMarkedInPieces<std::uint32_t>(at, count, test);
  if (count >= 2) return AnyMarkedInPieces<std::uint16_t>(at, count, test);
  return count == 1 && AnyMarkedInPieces<std::uint8_t>(at, count, test);
}

// The position of the lowest bit of marked, counted on from at, or none
// when there is no bit.
inline std::size_t FirstOr(std::uint32_t marked, std::size_t at, std::size_t none) {
  return marked != 0 ? at + static_cast<std::size_t>(std::countr_zero(marked)) : none;
}

}  // namespace byte_scan

// The position of the first byte of text at or after from that test marks,
// or text.size() when there is none. test takes a ByteChunk and returns its
// marks, for example [](ByteChunk c) { return (c == 'A') | (c == 'B'); }.
template <typename Test>
std::size_t FindFirst(std::string_view text, std::size_t from, Test test) {
  using byte_scan::FirstOr;
  using byte_scan::LoadChunk;
  using byte_scan::Marked;
  const std::size_t size = text.size();
  if (size >= kChunkSize) {
    for (const std::size_t last = size - kChunkSize; from <= last; from += kChunkSize) {
      if (const std::uint32_t marked = Marked(LoadChunk(text.data() + from), test)) return FirstOr(marked, from, size);
    }
  }
  if (from >= size) return size;
  if (size >= kChunkSize) {  // the last bytes, as the end of the last whole chunk
    const std::size_t start = size - kChunkSize;
    return FirstOr(Marked(LoadChunk(text.data() + start), test) >> (from - start), from, size);
  }
  // A short text, with zeros after it: marks on them are dropped.
  const std::size_t count = size - from;
  const std::uint32_t marked = Marked(byte_scan::LoadShortChunk(text.data() + from, count), test);
  return FirstOr(marked & ((std::uint32_t{1} << count) - 1), from, size);
}

// Whether the test marks any byte of text. Every byte is tested, without a
// stop at the first mark, and a text of up to 64 bytes takes the same loads
// whatever it holds (four chunks, which may overlap; a shorter text two
// pieces, which may overlap too), so that the branches depend on the text's length
// alone: a loop that stops where a mark stands, at a place that changes
// with every text, is seldom foreseen by the processor.
template <typename Test>
bool HoldsAny(std::string_view text, Test test) {
  using byte_scan::LoadChunk;
  using byte_scan::Marked;
  const char* at = text.data();
  const std::size_t size = text.size();
  if (size < kChunkSize) return byte_scan::AnyMarkedInShort(at, size, test);
  const std::size_t last = size - kChunkSize;
  std::uint32_t marked = Marked(LoadChunk(at), test) | Marked(LoadChunk(at + std::min(kChunkSize, last)), test) |
                         Marked(LoadChunk(at + std::min(2 * kChunkSize, last)), test) |
                         Marked(LoadChunk(at + last), test);
  for (std::size_t from = 3 * kChunkSize; from < last; from += kChunkSize) {
    marked |= Marked(LoadChunk(at + from), test);
  }
  return marked != 0;
}

// The marked bytes of a text in a buffer of whole blocks of kMarkBlockSize
// bytes, found block by block: each block is tested once and its marks kept
// as bits, so that finding the next marked byte is a shift and a count of
// zeros. A loop over chunks ends at a place that changes with every search
// (a line's end), which the processor seldom foresees; here only the step to
// the next block does.
class BlockMarks {
 public:
  // The text's bytes or the test change: the marks kept are dropped.
  void Forget() { block_ = kNoBlock; }

  // The position of the first byte of text at or after from that the test
  // marks, or text.size() when there is none. The text's storage must reach
  // to the end of its last block of kMarkBlockSize bytes, set there past the
  // text too (none of those bytes is found), and the text and the test must
  // be the same as at the last search, unless Forget was called since.
  template <typename Test>
  std::size_t Next(std::string_view text, std::size_t from, Test test) {
    if (from >= text.size()) return text.size();
    std::size_t block = from - from % kMarkBlockSize;
    if (block != block_) Keep(text, block, test);
    std::uint64_t marked = marked_ >> (from - block) << (from - block);
    while (marked == 0) {
      block += kMarkBlockSize;
      if (block >= text.size()) return text.size();
      marked = Keep(text, block, test);
    }
    return std::min(block + static_cast<std::size_t>(std::countr_zero(marked)), text.size());
  }

  // The size of storage that holds size bytes in whole blocks.
  static constexpr std::size_t StorageFor(std::size_t size) {
    return (size + kMarkBlockSize - 1) / kMarkBlockSize * kMarkBlockSize;
  }

 private:
  static constexpr std::size_t kNoBlock = ~std::size_t{0};

  template <typename Test>
  std::uint64_t Keep(std::string_view text, std::size_t block, Test test) {
    block_ = block;
    marked_ = byte_scan::MarkedBlock(text.data() + block, test);
    return marked_;
  }

  std::size_t block_ = kNoBlock;
  std::uint64_t marked_ = 0;
};

}  // namespace tav
