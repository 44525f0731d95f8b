// Decoding of the bytes a terminal sends for its keys.
#include "platform/key_decoder.h"

#include <algorithm>

#include "text/code_page_437.h"
#include "text/control_codes.h"

namespace tav {
namespace {

Key KeyOf(KeyKind kind) { return Key{kind, 0}; }

// The parameters of a CSI sequence as far as keys need them: whether there
// are any, and the number they start with. That number stops growing once it
// is past every number a key has, so digits without end cannot overflow it.
class CsiParameters {
 public:
  bool Empty() const { return empty_; }
  int LeadingNumber() const { return number_; }

  void Add(unsigned char byte) {
    empty_ = false;
    if (byte < '0' || byte > '9') digits_ended_ = true;
    if (digits_ended_) return;
    number_ = std::min(number_ * 10 + (byte - '0'), kBeyondEveryKey);
  }

 private:
  static constexpr int kBeyondEveryKey = 1000;
  bool empty_ = true;
  bool digits_ended_ = false;
  int number_ = 0;
};

// The key of "ESC [ number ~".
Key TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return KeyOf(KeyKind::Home);
    case 4:
    case 8: return KeyOf(KeyKind::End);
    case 2: return KeyOf(KeyKind::Insert);
    case 3: return KeyOf(KeyKind::Delete);
    default: return KeyOf(KeyKind::Other);
  }
}

// The key of a sequence's final letter, after CSI or SS3.
Key LetterKey(unsigned char final_byte) {
  switch (final_byte) {
    case 'C': return KeyOf(KeyKind::Right);
    case 'D': return KeyOf(KeyKind::Left);
    case 'H': return KeyOf(KeyKind::Home);
    case 'F': return KeyOf(KeyKind::End);
    default: return KeyOf(KeyKind::Other);  // Up, Down, function keys
  }
}

bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

// ESC [, parameter bytes, then a final byte. The Linux console's function
// keys are ESC [ [ and one letter.
Key DecodeCsi(KeySequenceBytes& rest) {
  CsiParameters parameters;
  for (;;) {
    std::optional<unsigned char> byte = rest.NextInSequence();
    if (!byte) return KeyOf(KeyKind::Other);
    if (*byte == '[' && parameters.Empty()) {
      rest.NextInSequence();
      return KeyOf(KeyKind::Other);
    }
    if (IsFinalByte(*byte)) return *byte == '~' ? TildeKey(parameters.LeadingNumber()) : LetterKey(*byte);
    if (!IsParameterByte(*byte)) {  // not part of a sequence: leave it
      rest.PutBack();
      return KeyOf(KeyKind::Other);
    }
    parameters.Add(*byte);
  }
}

Key DecodeSs3(KeySequenceBytes& rest) {
  std::optional<unsigned char> byte = rest.NextInSequence();
  return byte ? LetterKey(*byte) : KeyOf(KeyKind::Other);
}

// After ESC: a CSI or SS3 sequence, or the Esc key alone.
Key DecodeEscape(KeySequenceBytes& rest) {
  std::optional<unsigned char> next = rest.NextInSequence();
  if (next == '[') return DecodeCsi(rest);
  if (next == 'O') return DecodeSs3(rest);
  if (next) rest.PutBack();
  return KeyOf(KeyKind::Escape);
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// How many continuation bytes follow a UTF-8 lead byte, or nullopt.
std::optional<int> ContinuationCount(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return std::nullopt;
}

Key DecodeUtf8(unsigned char lead, KeySequenceBytes& rest) {
  std::optional<int> count = ContinuationCount(lead);
  if (!count) return KeyOf(KeyKind::Other);
  char32_t character = lead & (0x3F >> *count);
  for (int i = 0; i < *count; ++i) {
    std::optional<unsigned char> byte = rest.NextInSequence();
    if (!byte || !IsContinuation(*byte)) {
      if (byte) rest.PutBack();
      return KeyOf(KeyKind::Other);
    }
    character = (character << 6) | static_cast<char32_t>(*byte & 0x3F);
  }
  std::optional<unsigned char> code = Cp437Code(character);
  return code ? Key{KeyKind::Char, *code} : KeyOf(KeyKind::Other);
}

}  // namespace

Key DecodeKey(unsigned char first, KeySequenceBytes& rest) {
  switch (first) {
    case kEscape: return DecodeEscape(rest);
    case kDelete:
    case kBackspace: return KeyOf(KeyKind::Backspace);
    case kTab: return KeyOf(KeyKind::Tab);
    case kCarriageReturn:
    case kLineFeed: return KeyOf(KeyKind::Enter);
    case kCtrlC: return KeyOf(KeyKind::Break);
    default: break;
  }
  if (first < 32) return KeyOf(KeyKind::Other);
  if (first < 127) return Key{KeyKind::Char, first};
  return DecodeUtf8(first, rest);
}

}  // namespace tav
