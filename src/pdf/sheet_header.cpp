// The line in a sheet's top margin.
#include "pdf/sheet_header.h"

#include <algorithm>
#include <cstdio>

#include "text/code_page_437.h"

namespace tav {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kGap = "   ";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that the byte begins, 0 for a byte that
// begins none.
std::size_t SequenceLength(unsigned char byte) {
  if (byte < 0x80) return 1;
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    }
    const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) count += IsContinuation(static_cast<unsigned char>(byte)) ? 0 : 1;
  return count;
}

// The last characters of the text, as many as given.
std::string_view LastCharacters(std::string_view utf8, std::size_t count) {
  std::size_t start = utf8.size();
  while (count > 0 && start > 0) {
    --start;
    if (!IsContinuation(static_cast<unsigned char>(utf8[start]))) --count;
  }
  return utf8.substr(start);
}

// "2026-12-22 14:03".
std::string DateText(const std::tm& time) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                time.tm_hour, time.tm_min);
  return text;
}

}  // namespace

std::string DisplayText(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  std::string shown;
  for (const char byte : text) shown += Cp437Glyph(static_cast<unsigned char>(byte));
  return shown;
}

std::string HeaderLine(std::string_view name, const std::optional<std::tm>& modified, std::string_view page_label,
                       int columns) {
  std::string right = modified ? DateText(*modified) + std::string(kGap) : std::string();
  right += page_label;
  const std::size_t right_width = CharacterCount(right);
  const std::size_t room = columns > 0 && static_cast<std::size_t>(columns) > right_width + kGap.size()
                               ? columns - right_width - kGap.size()
                               : 0;
  std::string left = DisplayText(name);
  if (CharacterCount(left) > room) {
    left = room == 0 ? std::string() : std::string(kEllipsis) + std::string(LastCharacters(left, room - 1));
  }
  const std::size_t blanks = std::max<std::size_t>(columns, right_width + kGap.size()) - CharacterCount(left) - right_width;
  return left + std::string(blanks, ' ') + right;
}

}  // namespace tav
