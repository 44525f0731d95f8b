// The line in a sheet's top margin: the source's name at the left, its
// modification date and the page at the right.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The text as UTF-8: a name that is valid UTF-8 stays as it is, any other
// is read as PC characters (code page 437).
std::string DisplayText(std::string_view text);

// The name, then blanks, then the date (when there is one), three blanks
// and the page label, in the given number of characters; a name too long
// for the room left keeps its end, after an ellipsis.
std::string HeaderLine(std::string_view name, const std::optional<std::tm>& modified, std::string_view page_label,
                       int columns);

}  // namespace tav
