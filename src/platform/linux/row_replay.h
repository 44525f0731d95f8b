// The console's current row as it was written, to write it again.
//
// It keeps every byte given to the screen since the last line end (CR, LF,
// the home code 11, the clear code 12, or the cursor homed), with the way it
// was written. Written again from column 1 of an empty row, those bytes show
// the prompt and the answer typed so far, on as many rows as it took, with
// the cursor where it was: after the program was stopped and continued, the
// shell's own lines stand where the answer stood.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tav {

class RowReplay {
 public:
  enum class Way : unsigned char { Screen, Direct };

  void Record(Way way, const char* data, std::size_t size);
  // Forgets what was recorded. Once per source line while the listing runs,
  // so it only notes it; the pieces go when the next is recorded.
  void Clear() { forgotten_ = true; }
  bool Empty() const { return forgotten_ || pieces_.empty(); }

  // Gives each recorded piece to write(way, data, size), in order.
  template <typename Write>
  void Replay(Write write) const {
    if (forgotten_) return;
    for (const Piece& piece : pieces_) write(piece.way, piece.bytes.data(), piece.bytes.size());
  }

 private:
  struct Piece {
    Way way;
    std::string bytes;
  };

  std::vector<Piece> pieces_;
  bool forgotten_ = false;
};

}  // namespace tav
