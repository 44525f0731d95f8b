// The keys of the keyboard, as the console delivers them.
#pragma once

#include <cstdint>

namespace tav {

enum class KeyKind : std::uint8_t {
  Char,  // a character key; Key::ch holds its code
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  Backspace,
  Tab,
  Escape,
  Enter,
  Break,       // Ctrl-C or Ctrl-Break
  Other,       // a key with no meaning for answers (function keys, ...)
  EndOfInput,  // the keyboard can deliver nothing more
};

struct Key {
  KeyKind kind = KeyKind::Other;
  unsigned char ch = 0;
};

}  // namespace tav
