// Decoding of the bytes a terminal sends for its keys: the control keys, the
// CSI and SS3 escape sequences of the cursor and editing keys, and UTF-8
// characters as their code page 437 codes.
//
// The decoder does no input of its own: it is given a key's first byte and
// asks a KeySequenceBytes for the rest, which also tells it when nothing
// more came in time. Its memory does not grow with the length of a
// sequence, and no run of digits can overflow the number it reads.
#pragma once

#include <optional>

#include "platform/keys.h"

namespace tav {

// Where the bytes after a key's first come from.
class KeySequenceBytes {
 public:
  virtual ~KeySequenceBytes() = default;
  // The next byte when it follows within the time the rest of a sequence may
  // take; nullopt when none came in time or none can come.
  virtual std::optional<unsigned char> NextInSequence() = 0;
  // Gives back the byte the last NextInSequence gave: it starts the next key.
  virtual void PutBack() = 0;
};

// The key whose first byte is first; takes the rest of its bytes from rest.
// An ESC with nothing after it in time is the Esc key; a byte that follows
// but belongs to no sequence is given back.
Key DecodeKey(unsigned char first, KeySequenceBytes& rest);

}  // namespace tav
