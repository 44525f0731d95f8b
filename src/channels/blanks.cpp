// Blanks around a text.
#include "channels/blanks.h"

namespace tav {

// The empty test comes first because back() on an empty view is undefined; a text of blanks alone
// ends up empty.
std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return TrimTrailingBlanks(text);
}

}  // namespace tav
