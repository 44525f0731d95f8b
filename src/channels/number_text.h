// The printed forms of numbers: NumberItemText and IntegerText.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// A single-precision whole number as a print item: the sign character (a
// blank from zero up, "-" below), the digits, and one trailing blank. Seven
// significant digits at most: from 10,000,000 on the exponent form, such as
// " 1E+07 " or " 1.677722E+07 ".
std::string NumberItemText(float value);

// A 16-bit integer as the sign character and its digits, nothing after them.
std::string IntegerText(std::int16_t value);

}  // namespace tav
