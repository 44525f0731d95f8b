// The text of the progress line: "printing line #" and the line count as a
// number item (a blank, the digits, a blank).
//
// It changes once per source line, so the count's digits are counted up in
// place. A count that is not one more than the one before, and every count
// from 10,000,000 on (which prints in exponent form), is written afresh as
// NumberItemText.
#pragma once

#include <string>
#include <string_view>

namespace tav {

class ProgressText {
 public:
  ProgressText();

  // The progress line for line_count; valid until the next call.
  std::string_view For(float line_count);

 private:
  void CountUp();

  std::string text_;
  float count_ = 0;
};

}  // namespace tav
