// A note for the user on standard error, such as why a printer port has no
// printer: one line with its end, written on the program's own thread.
#pragma once

#include <functional>
#include <string_view>

namespace tav {

using NoteWriter = std::function<void(std::string_view note)>;

}  // namespace tav
