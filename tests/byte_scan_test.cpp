// Finding the first byte that matters, at every length, start and place.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/byte_scan.h"

namespace tav::test {
namespace {

constexpr auto kIsNulOrX = [](ByteChunk bytes) { return (bytes == 0) | (bytes == 'x'); };

// Texts of 0 to 40 bytes, searched from every start, with the byte that
// matters at every place or nowhere; the other bytes are ordinary. The text
// lies inside a larger buffer of marked bytes, so a search that strays
// outside it finds them.
TEST(ByteScan, FindsTheFirstMarkedByteFromAnyStart) {
  for (char marked : {'\0', 'x'}) {
    for (std::size_t size = 0; size <= 40; ++size) {
      for (std::size_t place = 0; place <= size; ++place) {  // place == size: none
        std::string buffer(size + 64, marked);
        std::string_view text(buffer.data() + 32, size);
        for (std::size_t k = 0; k < size; ++k) buffer[32 + k] = k == place ? marked : 'a';
        for (std::size_t from = 0; from <= size; ++from) {
          std::size_t expected = from <= place ? place : size;
          ASSERT_EQ(FindFirst(text, from, kIsNulOrX), expected)
              << "size " << size << ", place " << place << ", from " << from;
        }
      }
    }
  }
}

TEST(ByteScan, FindsTheFirstOfSeveral) {
  std::string text = std::string(20, 'a') + "x" + std::string(5, 'a') + "x";
  EXPECT_EQ(FindFirst(text, 0, kIsNulOrX), 20u);
  EXPECT_EQ(FindFirst(text, 21, kIsNulOrX), 26u);
  EXPECT_EQ(FindFirst(text, 27, kIsNulOrX), 27u);
}

// Whether a text holds a marked byte, at every length up to a few chunks,
// with the mark at every place or nowhere, the text among marked bytes.
TEST(ByteScan, HoldsAnyFindsAMarkAnywhereAndNoneOutside) {
  for (std::size_t size = 0; size <= 100; ++size) {
    for (std::size_t place = 0; place <= size; ++place) {  // place == size: none
      std::string buffer(size + 64, 'x');
      for (std::size_t k = 0; k < size; ++k) buffer[32 + k] = k == place ? 'x' : 'a';
      ASSERT_EQ(HoldsAny(std::string_view(buffer.data() + 32, size), kIsNulOrX), place < size)
          << "size " << size << ", place " << place;
    }
  }
}

// The marks kept block by block find what FindFirst finds, from every
// start, in texts of every length up to a few blocks whose storage reaches
// on with marked bytes; the text changes after a Forget.
TEST(ByteScan, BlockMarksFindWhatTheChunksFind) {
  std::mt19937 random(1989);
  BlockMarks marks;
  for (std::size_t size = 0; size <= 200; ++size) {
    std::string storage(BlockMarks::StorageFor(size), 'x');
    for (std::size_t k = 0; k < size; ++k) storage[k] = random() % 23 == 0 ? 'x' : 'a';
    const std::string_view text(storage.data(), size);
    marks.Forget();
    for (std::size_t from = 0; from <= size + 1; ++from) {
      ASSERT_EQ(marks.Next(text, from, kIsNulOrX), FindFirst(text, from, kIsNulOrX))
          << "size " << size << ", from " << from;
    }
  }
}

// The marks of a chunk as bits, by the host's instruction and by the
// portable packing, for every single mark and for random sets of them.
TEST(ByteScan, MarksBecomeOneBitEach) {
  std::mt19937 random(16);
  std::vector<std::uint32_t> masks;
  for (std::uint32_t place = 0; place < kChunkSize; ++place) masks.push_back(std::uint32_t{1} << place);
  for (int i = 0; i < 1000; ++i) masks.push_back(random() & 0xFFFF);
  masks.push_back(0);
  masks.push_back(0xFFFF);
  for (std::uint32_t mask : masks) {
    unsigned char bytes[kChunkSize];
    for (std::size_t k = 0; k < kChunkSize; ++k) bytes[k] = (mask >> k & 1) != 0 ? 0xFF : 0;
    ByteChunk marks;
    std::memcpy(&marks, bytes, kChunkSize);
    EXPECT_EQ(byte_scan::MarkMask(marks), mask);
    EXPECT_EQ(byte_scan::PortableMarkMask(marks), mask);
  }
}

}  // namespace
}  // namespace tav::test
