// A print statement on an output channel: items, then the line end.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "channels/channel_table.h"

namespace tav {

// The channel is tested once, when the statement begins. Each item is
// written directly after the one before; End writes the channel's line end.
// A failure abandons the statement where it stands: what was written stays
// written, and neither the remaining items nor the line end follow.
//
// Items are gathered and handed to the channel together, at the end or
// before a column jump, so that a channel can take a whole line at once.
// The texts an item is given must last until then.
class PrintStatement {
 public:
  PrintStatement(ChannelTable& table, int channel);

  // One text item: head, then tail.
  PrintStatement& Text(std::string_view head, std::string_view tail = {}) {
    Add({head, tail});
    return *this;
  }
  PrintStatement& Number(float value);
  PrintStatement& JumpToColumn(int column);
  void End() { Flush(true); }

 private:
  static constexpr std::size_t kMaxItems = 3;  // as many as a footer has

  void Add(PrintItem item) {
    if (item_count_ == kMaxItems) Flush(false);
    items_[item_count_++] = item;
  }
  // Hands the gathered items to the channel.
  void Flush(bool ends_statement);
  template <typename Step>
  void Guarded(Step step);

  ChannelTable& table_;
  int number_;
  Channel& channel_;
  std::array<PrintItem, kMaxItems> items_;
  std::size_t item_count_ = 0;
  // The text of the number item gathered, if any: at most a sign, seven
  // digits, a point, an exponent of four and a blank.
  std::array<char, 16> number_text_;
  bool holds_number_ = false;
};

}  // namespace tav
