// A print statement on an output channel: items, then the line end.
#pragma once

#include <string_view>

#include "channels/channel_table.h"

namespace tav {

// The channel is tested once, when the statement begins. Each item is
// written directly after the one before; End writes the channel's line end.
// A failure abandons the statement where it stands: what was written stays
// written, and neither the remaining items nor the line end follow.
class PrintStatement {
 public:
  PrintStatement(ChannelTable& table, int channel);

  PrintStatement& Text(std::string_view text);
  PrintStatement& Number(float value);
  PrintStatement& JumpToColumn(int column);
  void End();

 private:
  void RoomCheck(std::size_t length);
  void EndLine();
  template <typename Step>
  void Guarded(Step step);

  ChannelTable& table_;
  int number_;
  Channel& channel_;
};

}  // namespace tav
