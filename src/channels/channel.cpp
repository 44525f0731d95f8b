// One open channel: what every kind of channel can be asked.
#include "channels/channel.h"

namespace tav {

void Channel::Print(std::span<const PrintItem> items, bool ends_statement) {
  for (const PrintItem& item : items) {
    RoomCheck(item.size());
    Write(item.head());
    if (!item.tail().empty()) Write(item.tail());
  }
  if (ends_statement) WriteLineEnd();
}

void Channel::PrintLine(std::string_view margin, std::string_view text) {
  const PrintItem item(margin, text);
  Print(std::span<const PrintItem>(&item, 1), true);
}

void Channel::RoomCheck(std::size_t length) {
  const int width = Width();
  if (width == kNoWidthLimit) return;
  const int column = Column();
  // At the line's start a break would only add an empty line, however long the item is.
  if (column == 0) return;
  // With width 80 and column 70, ten bytes still fit and eleven start a new line. The column >
  // width test must precede the subtraction, whose negative result would turn into a huge size_t.
  if (length >= 256 || column > width || length > static_cast<std::size_t>(width - column)) WriteLineEnd();
}

const std::string& Channel::Path() const {
  static const std::string kNoPath;
  return kNoPath;
}

}  // namespace tav
