// The progress line, counted up in place.
#include "job/progress_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "channels/number_text.h"
#include "job/job_state.h"

namespace tav {
namespace {

constexpr std::string_view kProgressText = "printing line #";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kPlainDigits = 7;                         // from eight on, the exponent form
constexpr std::uint32_t kFirstExponentCount = 10000000;
// Counts from 0 to below this, whole, are formed here; any other is the
// number item's own.
constexpr float kFormedLimit = 100000000.0f;

bool IsFormedHere(float count) { return count >= 0 && count < kFormedLimit && count == std::floor(count); }

}  // namespace

ProgressText::ProgressText(std::string_view label)
    : text_(label), label_size_(label.size()), count_start_(label.size() + kProgressText.size()) {
  text_ += kProgressText;
  text_.resize(label.size() + kCapacity);
  ShowCount(0);
  NoteNextStep();
}

void ProgressText::Change(float line_count) {
  if (countable_ && count_ < kLargestStepCount && line_count == count_ + 1) {
    CountUp();
  } else {
    WriteAfresh(line_count);
  }
  count_ = line_count;
  NoteNextStep();
}

// Plain counts stay below 10,000,000, where adding 1 is exact.
void ProgressText::NoteNextStep() {
  next_ = countable_ && !exponent_form_ && text_[LastDigit()] != '9' ? count_ + 1 : kNoStep;
}

// Adds one to the digits between the sign and the trailing blank; a carry
// out of the first digit puts a 1 in front, and an eighth digit turns the
// text to the exponent form.
void ProgressText::CountUp() {
  if (exponent_form_) {
    ++whole_;  // never past eight digits: single precision stops adding ones at 16,777,216
    ShowExponentForm();
    return;
  }
  const std::size_t end = LastDigit() + 1;  // the trailing blank
  for (std::size_t i = end; i-- > count_start_ + 1;) {  // the digits after the sign
    if (text_[i] != '9') {
      ++text_[i];
      return;
    }
    text_[i] = '0';
  }
  ShowCount(static_cast<std::uint32_t>(count_) + 1);  // all nines before: one digit more
}

void ProgressText::WriteAfresh(float line_count) {
  countable_ = IsFormedHere(line_count);
  if (!countable_) {
    exponent_form_ = false;
    PlaceItem(NumberItemText(line_count));
    return;
  }
  ShowCount(static_cast<std::uint32_t>(line_count));
}

void ProgressText::ShowCount(std::uint32_t count) {
  exponent_form_ = count >= kFirstExponentCount;
  if (exponent_form_) {
    whole_ = count;
    shown_mantissa_ = 0;
    ShowExponentForm();
    return;
  }
  char item[kPlainDigits + 2] = {' '};
  char* end = std::to_chars(item + 1, item + 1 + kPlainDigits, count).ptr;
  *end++ = ' ';
  PlaceItem(std::string_view(item, static_cast<std::size_t>(end - item)));
}

// Seven significant digits of the eight, the last rounded half to even
// (below 99,999,995 the rounding never makes an eighth); then the zeros at
// the end dropped, and the point with them when no digit follows the first.
// The text changes only when the seven digits do, once in ten counts.
void ProgressText::ShowExponentForm() {
  const std::uint32_t kept = whole_ / 10;
  const std::uint32_t dropped = whole_ % 10;
  const bool rounds_up = dropped > 5 || (dropped == 5 && kept % 2 == 1);
  const std::uint32_t digits = rounds_up ? kept + 1 : kept;
  if (digits == shown_mantissa_) return;
  shown_mantissa_ = digits;
  char mantissa[kPlainDigits] = {};
  std::to_chars(mantissa, mantissa + kPlainDigits, digits);  // seven digits, from 1,000,000 on
  std::size_t last = kPlainDigits - 1;
  while (last > 0 && mantissa[last] == '0') --last;
  char item[kPlainDigits + 8] = {' ', mantissa[0]};
  std::size_t size = 2;
  if (last > 0) {
    item[size++] = '.';
    std::memcpy(item + size, mantissa + 1, last);
    size += last;
  }
  std::memcpy(item + size, "E+07 ", 5);
  PlaceItem(std::string_view(item, size + 5));
}

void ProgressText::PlaceItem(std::string_view item) {
  std::memcpy(text_.data() + count_start_, item.data(), item.size());
  std::memcpy(text_.data() + count_start_ + item.size(), kLineEnd.data(), kLineEnd.size());
  size_ = count_start_ + item.size() + kLineEnd.size();
}

}  // namespace tav
