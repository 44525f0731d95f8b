// Fuzz target: keys decoded from any bytes, typed with pauses among them.
//
// The first byte tells where the pauses come: before typed byte i when bit
// i mod 8 of it is set. The other bytes are typed. Every byte ends up in
// some key, a byte is given back only after it was taken, and wherever a key
// surely starts a key does start, a printable ASCII byte there giving its
// character. A key surely starts at the first byte and after a pause; after
// an ASCII key other than ESC; after ESC unless '[' or 'O' follows it; and
// at the first ASCII byte after one of 128 or more. What follows ESC [ or
// ESC O is unknown here until a pause.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text/control_codes.h"
#include "support/typed_bursts.h"

namespace {

using tav::Key;
using tav::KeyKind;
using tav::fuzz::Check;
using tav::test::DecodedKey;

bool PauseBefore(std::size_t position, unsigned char pauses) { return (pauses >> (position % 8)) & 1; }

std::vector<std::string> Bursts(const std::string& typed, unsigned char pauses) {
  std::vector<std::string> bursts(1);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (i > 0 && PauseBefore(i, pauses)) bursts.emplace_back();
    bursts.back().push_back(typed[i]);
  }
  return bursts;
}

bool IsPrintable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// What is known of the next byte from the bytes before it.
enum class Context { KeyStart, AfterEscape, InCharacter, InSequence };

// Whether a byte surely starts a key; moves the context on past it.
bool SurelyStartsKey(unsigned char byte, Context& context) {
  bool starts = context == Context::KeyStart ||
                (context == Context::AfterEscape && byte != '[' && byte != 'O') ||
                (context == Context::InCharacter && byte < 0x80);
  if (starts) {
    context = byte == tav::kEscape ? Context::AfterEscape : byte >= 0x80 ? Context::InCharacter : Context::KeyStart;
  } else if (context == Context::AfterEscape) {
    context = Context::InSequence;
  }
  return starts;
}

// The keys by where they start; nullptr where none starts.
std::vector<const Key*> KeysByStart(const std::vector<DecodedKey>& keys, std::size_t size) {
  std::vector<const Key*> starting(size, nullptr);
  std::size_t next_free = 0;
  for (const DecodedKey& decoded : keys) {
    Check(decoded.start >= next_free, "keys start in order");
    Check(decoded.start < size, "a key starts at a typed byte");
    Check(decoded.key.kind != KeyKind::EndOfInput, "a typed key is never the end of input");
    starting[decoded.start] = &decoded.key;
    next_free = decoded.start + 1;
  }
  return starting;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned char pauses = data[0];
  const std::string typed = tav::fuzz::Bytes(data + 1, size - 1);
  const std::vector<DecodedKey> keys = tav::test::DecodeBursts(Bursts(typed, pauses));
  const std::vector<const Key*> starting = KeysByStart(keys, typed.size());

  Context context = Context::KeyStart;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const auto byte = static_cast<unsigned char>(typed[i]);
    if (PauseBefore(i, pauses)) context = Context::KeyStart;
    if (!SurelyStartsKey(byte, context)) continue;
    Check(starting[i] != nullptr, "a key starts where one surely starts");
    if (IsPrintable(byte)) {
      Check(starting[i]->kind == KeyKind::Char && starting[i]->ch == byte, "a plain byte is its character");
    }
  }
  return 0;
}
