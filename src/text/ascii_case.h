// Letter case of a to z alone: no other byte has a case.
#pragma once

#include <string>
#include <string_view>

namespace tav {

constexpr char UpperCaseOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Raises a to z to A to Z and leaves every other byte as it is.
std::string UpperCaseAscii(std::string_view text);
// Lowers A to Z to a to z and leaves every other byte as it is.
std::string LowerCaseAscii(std::string_view text);
// Whether two texts are equal but for the letter case of a to z.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace tav
