// Print statements on an output channel, each its items and then the line
// end, and the channel they go to, looked up once for all of them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "channels/channel_table.h"

namespace tav {

// An output channel looked up once, for all the statements written on it:
// raises 52 when it is not open and 54 when it was opened for input. A
// failure that closed the channel (a short write) releases its number in
// the table before it goes on.
class ChannelOutput {
 public:
  ChannelOutput(ChannelTable& table, int channel)
      : table_(&table), number_(channel), channel_(table.OutputChannel(channel)) {}
  // A channel outside the table, such as a listing made in memory.
  explicit ChannelOutput(Channel& channel) : table_(nullptr), number_(0), channel_(channel) {}

  // A whole statement of one text item, margin then text, and the line end.
  void Line(std::string_view margin, std::string_view text) const {
    Guarded([&] { channel_.PrintLine(margin, text); });
  }
  Channel& channel() const { return channel_; }
  // Runs a step of output on the channel.
  template <typename Step>
  void Guarded(Step step) const {
    try {
      step();
    } catch (const Failure&) {
      if (table_) table_->ReleaseClosed(number_);
      throw;
    }
  }

 private:
  ChannelTable* table_;
  int number_;
  Channel& channel_;
};

// The channel is tested once, when its ChannelOutput is made (when the
// statement begins, for a channel given by number). Each item is
// written directly after the one before; End writes the channel's line end.
// A failure abandons the statement where it stands: what was written stays
// written, and neither the remaining items nor the line end follow.
//
// Items are gathered and handed to the channel together, at the end or
// before a column jump, so that a channel can take a whole line at once.
// The texts an item is given must last until then.
class PrintStatement {
 public:
  explicit PrintStatement(const ChannelOutput& output) : output_(output) {}
  // On a channel looked up for this statement alone.
  PrintStatement(ChannelTable& table, int channel) : output_(table, channel) {}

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

  ChannelOutput output_;
  std::array<PrintItem, kMaxItems> items_;
  std::size_t item_count_ = 0;
  // The text of the number item gathered, if any: at most a sign, seven
  // digits, a point, an exponent of four and a blank.
  std::array<char, 16> number_text_;
  bool holds_number_ = false;
};

}  // namespace tav
