// The console's current row as it was written, to write it again.
#include "platform/linux/row_replay.h"

#include <algorithm>

#include "platform/control_codes.h"

namespace tav {
namespace {

bool EndsRow(char byte) {
  return byte == kCarriageReturn || byte == kLineFeed || byte == kHomeCode || byte == kFormFeed;
}

}  // namespace

void RowReplay::Record(Way way, const char* data, std::size_t size) {
  const char* end = data + size;
  const char* last_end = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(data), EndsRow).base();
  if (forgotten_ || last_end != data) {
    pieces_.clear();
    forgotten_ = false;
    data = last_end;
  }
  if (data == end) return;
  if (pieces_.empty() || pieces_.back().way != way) pieces_.push_back(Piece{way, {}});
  pieces_.back().bytes.append(data, end);
}

}  // namespace tav
