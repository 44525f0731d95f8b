// The progress line: "printing line #" and the line count as a number item
// (a blank, the digits, a blank), with the line end, CR LF; on a command
// line with the source's name and ": " in front.
//
// It changes once per source line, so the count's digits are counted up in
// place; the common step, one more in the plain form with only the last
// digit changing, is made inline. From 10,000,000 on the count prints in
// exponent form, with seven significant digits ("1E+07", "1.234568E+07");
// the count is then counted up apart, and the form made from it, rounded
// half to even as the number item rounds, whenever its seven digits change.
// A count that is not one more than the one before is written afresh. The
// text is always the number item's, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tav {

class ProgressText {
 public:
  // The label stands before "printing line #", as it is.
  explicit ProgressText(std::string_view label = {});

  // What stands before "printing line #".
  std::string_view Label() const { return std::string_view(text_.data(), label_size_); }
  // The progress line for line_count, ending in CR LF; valid until the next
  // call.
  std::string_view For(float line_count) {
    if (line_count == next_) {
      StepLastDigit();
    } else if (line_count != count_) {
      Change(line_count);
    }
    return std::string_view(text_.data(), size_);
  }

 private:
  // Room for the text, the count and the line end after the label.
  static constexpr std::size_t kCapacity = 48;

  static constexpr float kNoStep = std::numeric_limits<float>::quiet_NaN();  // equal to no count

  // The place of the last digit in the plain form, before the trailing
  // blank and the CR LF.
  std::size_t LastDigit() const { return size_ - 4; }
  void StepLastDigit() {
    const char digit = ++text_[LastDigit()];
    count_ = next_;
    next_ = digit != '9' ? count_ + 1 : kNoStep;
  }
  void Change(float line_count);
  // The count the common step is made for next, or kNoStep.
  void NoteNextStep();
  void CountUp();
  void WriteAfresh(float line_count);
  // The text for a whole count below 100,000,000: its digits, or the
  // exponent form from 10,000,000 on.
  void ShowCount(std::uint32_t count);
  void ShowExponentForm();
  // The number item from the sign on, then CR LF.
  void PlaceItem(std::string_view item);

  std::string text_;         // the label and kCapacity bytes
  std::size_t label_size_;
  std::size_t count_start_;  // where the number item starts
  std::size_t size_ = 0;
  std::uint32_t whole_ = 0;           // in exponent form, the count
  std::uint32_t shown_mantissa_ = 0;  // in exponent form, its seven digits the text shows
  bool exponent_form_ = false;
  bool countable_ = true;  // whether the next count may be counted up from this one
  float count_ = 0;
  float next_ = kNoStep;
};

}  // namespace tav
