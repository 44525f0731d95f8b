// The printed forms of numbers: NumberItemText and IntegerText.
#include "channels/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tav {
namespace {

constexpr float kPlainLimit = 10000000.0f;  // from here on, the exponent form

// The digits of a whole number of at least 10,000,000 in exponent form:
// the first digit, the further significant digits of seven behind a point
// (none when they are all zero), "E+" and a two-digit exponent.
std::string ExponentDigits(float magnitude) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6E", static_cast<double>(magnitude));
  std::string text(buffer);                  // d.ddddddE+XX
  std::size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 2);  // digits after "E+"
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  while (exponent.size() > 2 && exponent.front() == '0') exponent.erase(0, 1);
  return mantissa + "E+" + exponent;
}

}  // namespace

std::string NumberItemText(float value) {
  const char sign = std::signbit(value) && value != 0.0f ? '-' : ' ';
  const float magnitude = std::fabs(value);
  if (magnitude >= kPlainLimit) return sign + ExponentDigits(magnitude) + ' ';
  char text[12];
  text[0] = sign;
  char* end = std::to_chars(text + 1, text + sizeof text - 1, static_cast<long>(magnitude)).ptr;  // whole numbers
  *end++ = ' ';
  return std::string(text, end);
}

std::string IntegerText(std::int16_t value) {
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(std::abs(static_cast<int>(value)));
  return text;
}

}  // namespace tav
