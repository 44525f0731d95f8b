// The PC character set (code page 437) and its Unicode characters.
#pragma once

#include <optional>
#include <string_view>

namespace tav {

// The UTF-8 text of the glyph that a code shows on the PC screen. Code 0
// shows as a blank.
std::string_view Cp437Glyph(unsigned char code);

// The code whose glyph is the given Unicode character, if there is one.
std::optional<unsigned char> Cp437Code(char32_t character);

}  // namespace tav
