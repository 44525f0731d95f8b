// The text of the progress line, counted up in place.
#include "job/progress_text.h"

#include "channels/number_text.h"

namespace tav {
namespace {

constexpr std::string_view kProgressText = "printing line #";
constexpr float kCountedUpLimit = 10000000.0f;  // from here on, the exponent form

}  // namespace

ProgressText::ProgressText() : text_(std::string(kProgressText) + NumberItemText(0)) {}

std::string_view ProgressText::For(float line_count) {
  if (line_count == count_ + 1 && count_ >= 0 && line_count < kCountedUpLimit) {
    CountUp();
  } else if (line_count != count_) {
    text_.replace(kProgressText.size(), std::string::npos, NumberItemText(line_count));
  }
  count_ = line_count;
  return text_;
}

// Adds one to the digits between the sign and the trailing blank; a carry
// out of the first digit puts a 1 in front.
void ProgressText::CountUp() {
  const std::size_t first_digit = kProgressText.size() + 1;
  for (std::size_t i = text_.size() - 2; i >= first_digit; --i) {
    if (text_[i] != '9') {
      ++text_[i];
      return;
    }
    text_[i] = '0';
  }
  text_.insert(first_digit, 1, '1');
}

}  // namespace tav
