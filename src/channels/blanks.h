// Blanks around a text: only code 32 counts as a blank.
#pragma once

#include <string_view>

namespace tav {

std::string_view TrimTrailingBlanks(std::string_view text);
// Leading and trailing blanks both.
std::string_view TrimBlanks(std::string_view text);

}  // namespace tav
