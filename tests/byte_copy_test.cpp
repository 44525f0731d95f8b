// Copying short runs inline: every byte of the run, none around it.
#include <gtest/gtest.h>

#include <string>

#include "text/byte_copy.h"

namespace tav::test {
namespace {

// Runs of every length up to several pieces, from and to every offset in a
// piece, between guard bytes that must stay as they are.
TEST(ByteCopy, CopiesTheRunAndNothingAroundIt) {
  std::string source(200, '\0');
  for (std::size_t k = 0; k < source.size(); ++k) source[k] = static_cast<char>('a' + k % 26);
  for (std::size_t count = 0; count <= 100; ++count) {
    for (std::size_t offset = 0; offset < 16; ++offset) {
      std::string target(count + 64, '#');
      const std::string_view run(source.data() + offset, count);
      char* end = CopyBytes(target.data() + 32, run);
      ASSERT_EQ(end, target.data() + 32 + count);
      ASSERT_EQ(target, std::string(32, '#') + std::string(run) + std::string(32, '#')) << count << ", " << offset;
    }
  }
}

}  // namespace
}  // namespace tav::test
