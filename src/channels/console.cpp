// The console as the listing job sees it.
#include "channels/console.h"

namespace tav {

// A CR alone is the console's line end: it takes the cursor to column 1 of
// the next row (and reaches a redirected standard output as CR LF).
void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r");
}

}  // namespace tav
