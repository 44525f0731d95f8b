// Print statements on an output channel.
//
// A column jump writes blanks up to its column, or a line end and then
// blanks when the column is already past; it makes no room check.
#include "channels/print_statement.h"

#include "channels/number_text.h"

#include <algorithm>

namespace tav {
namespace {

constexpr std::string_view kBlanks =
    "                                                                                "
    "                                                                                "
    "                                                                                "
    "                ";

}  // namespace

void PrintStatement::Flush(bool ends_statement) {
  const std::size_t count = item_count_;
  item_count_ = 0;
  output_.Guarded([&] { output_.channel().Print(std::span<const PrintItem>(items_.data(), count), ends_statement); });
}

// The number's text lives in the statement until it is handed over.
PrintStatement& PrintStatement::Number(float value) {
  if (holds_number_) Flush(false);
  const std::string text = NumberItemText(value);
  const std::size_t size = std::min(text.size(), number_text_.size());
  std::copy_n(text.begin(), size, number_text_.begin());
  holds_number_ = true;
  Add({std::string_view(number_text_.data(), size), {}});
  return *this;
}

PrintStatement& PrintStatement::JumpToColumn(int column) {
  Flush(false);
  holds_number_ = false;
  output_.Guarded([&] {
    Channel& channel = output_.channel();
    const int width = channel.Width();
    int n = column < 0 ? 0 : column;
    if (n > width && width > 0) n %= width;
    const int target = n == 0 ? 0 : n - 1;
    const int current = channel.Column();
    int blanks = target - current;
    if (current > target) {
      channel.WriteLineEnd();
      blanks = target;
    }
    if (blanks > 0) channel.Write(kBlanks.substr(0, static_cast<std::size_t>(blanks)));
  });
  return *this;
}

}  // namespace tav
