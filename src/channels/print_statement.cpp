// A print statement on an output channel: items, then the line end.
//
// Before every text or number item the room on the line is checked: on a
// channel with a width other than 255, an item that does not fit after the
// current column starts a new line first. A column jump writes blanks up to
// its column, or a line end and then blanks when the column is already past.
#include "channels/print_statement.h"

#include "channels/number_text.h"

namespace tav {

PrintStatement::PrintStatement(ChannelTable& table, int channel)
    : table_(table), number_(channel), channel_(table.OutputChannel(channel)) {}

template <typename Step>
void PrintStatement::Guarded(Step step) {
  try {
    step();
  } catch (const Failure&) {
    table_.ReleaseClosed(number_);
    throw;
  }
}

void PrintStatement::RoomCheck(std::size_t length) {
  const int width = channel_.Width();
  if (width == kNoWidthLimit) return;
  const int column = channel_.Column();
  if (column == 0) return;
  if (length >= 256 || column > width || length > static_cast<std::size_t>(width - column)) EndLine();
}

void PrintStatement::EndLine() { channel_.WriteLineEnd(); }

PrintStatement& PrintStatement::Text(std::string_view text) {
  Guarded([&] {
    RoomCheck(text.size());
    channel_.Write(text);
  });
  return *this;
}

PrintStatement& PrintStatement::Number(float value) { return Text(NumberItemText(value)); }

PrintStatement& PrintStatement::JumpToColumn(int column) {
  Guarded([&] {
    const int width = channel_.Width();
    int n = column < 0 ? 0 : column;
    if (n > width && width > 0) n %= width;
    const int target = n == 0 ? 0 : n - 1;
    const int current = channel_.Column();
    int blanks = target - current;
    if (current > target) {
      EndLine();
      blanks = target;
    }
    if (blanks > 0) channel_.Write(std::string(static_cast<std::size_t>(blanks), ' '));
  });
  return *this;
}

void PrintStatement::End() {
  Guarded([&] {
    EndLine();
    channel_.EndStatement();
  });
}

}  // namespace tav
