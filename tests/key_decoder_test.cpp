// Key decoding on its own: sequence numbers of any length, pauses that cut
// a sequence short, and bytes within a sequence that start the next key.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/typed_bursts.h"

namespace tav::test {
namespace {

using test::DecodeBursts;
using test::DecodedKey;

// One input and the keys it must give. Bytes within a burst arrive together, and the boundary
// between two bursts stands for a pause.
struct Case {
  std::vector<std::string> bursts;
  std::vector<Key> keys;
};

// Expected for a sequence that is cut short or names no known key; its zero ch is compared too.
constexpr Key kOther{KeyKind::Other, 0};

Key Char(char c) { return Key{KeyKind::Char, static_cast<unsigned char>(c)}; }

void ExpectKeys(const Case& c) {
  std::vector<DecodedKey> decoded = DecodeBursts(c.bursts);
  std::string typed = ::testing::PrintToString(c.bursts);
  // A wrong count leaves only this helper, before the loop can index past either list; the
  // caller's remaining cases still run.
  ASSERT_EQ(decoded.size(), c.keys.size()) << typed;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_EQ(decoded[i].key.kind, c.keys[i].kind) << typed << ", key " << i;
    EXPECT_EQ(decoded[i].key.ch, c.keys[i].ch) << typed << ", key " << i;
  }
}

TEST(KeyDecoder, NumbersOfAnyLengthNameNoKeyButTheirOwn) {
  // Cut to 32 bits, 4294967297 would pass for 1. Leading zeros leave 3 as Delete, and an oversized
  // parameter beside a valid key does not spoil it.
  const std::vector<Case> cases = {
      {{"\x1b[99999999999~x"}, {kOther, Char('x')}},
      {{"\x1b[4294967297~x"}, {kOther, Char('x')}},  // 2^32 + 1
      {{"\x1b[" + std::string(100000, '9') + "~x"}, {kOther, Char('x')}},
      {{"\x1b[" + std::string(30, '0') + "3~x"}, {{KeyKind::Delete, 0}, Char('x')}},
      {{"\x1b[3;99999999999~x"}, {{KeyKind::Delete, 0}, Char('x')}},
      {{"\x1b[99999999999;5Cx"}, {{KeyKind::Right, 0}, Char('x')}},
  };
  for (const Case& c : cases) ExpectKeys(c);
}

TEST(KeyDecoder, PauseEndsASequence) {
  // ESC alone before a pause is the Escape key; with more bytes after it, the unfinished sequence
  // gives a single kOther.
  const std::vector<Case> cases = {
      {{"\x1b", "[C"}, {{KeyKind::Escape, 0}, Char('['), Char('C')}},
      {{"\x1b[1", "~"}, {kOther, Char('~')}},
      {{"\x1b[[", "A"}, {kOther, Char('A')}},
      {{"\x1bO", "D"}, {kOther, Char('D')}},
      {{"\xc3", "\xa9"}, {kOther, kOther}},
  };
  for (const Case& c : cases) ExpectKeys(c);
}

TEST(KeyDecoder, ByteOutsideTheSequenceStartsTheNextKey) {
  // Adjacent literals form one burst, split because "\xc3a" would read as one hex escape.
  const std::vector<Case> cases = {
      {{"\x1b[1\x03"}, {kOther, {KeyKind::Break, 0}}},
      {{"\x1b\x1b[D"}, {{KeyKind::Escape, 0}, {KeyKind::Left, 0}}},
      {{"\xc3" "a"}, {kOther, Char('a')}},
      {{"\xe2\x82" "\r"}, {kOther, {KeyKind::Enter, 0}}},
  };
  for (const Case& c : cases) ExpectKeys(c);
}

}  // namespace
}  // namespace tav::test
