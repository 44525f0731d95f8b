// The printed forms of numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/number_text.h"

namespace tav::test {
namespace {

TEST(NumberText, NumberItems) {
  struct Case {
    float value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, " 0 "},           {7, " 7 "},           {12, " 12 "},        {-3, "-3 "},
      {9999999, " 9999999 "}, {10000000, " 1E+07 "}, {12345678, " 1.234568E+07 "},
      {16777216, " 1.677722E+07 "}, {100000000, " 1E+08 "}, {1.5e20f, " 1.5E+20 "},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberItemText(c.value), c.text) << c.value;
}

// Seven significant digits round up into the next power of ten, and the
// zeros that leaves are not shown.
TEST(NumberText, RoundingToSevenDigitsCarries) {
  EXPECT_EQ(NumberItemText(19999998), " 2E+07 ");
  EXPECT_EQ(NumberItemText(99999992), " 9.999999E+07 ");
}

TEST(NumberText, IntegerTexts) {
  EXPECT_EQ(IntegerText(0), " 0");
  EXPECT_EQ(IntegerText(7), " 7");
  EXPECT_EQ(IntegerText(1234), " 1234");
  EXPECT_EQ(IntegerText(32767), " 32767");
  EXPECT_EQ(IntegerText(-32768), "-32768");
}

}  // namespace
}  // namespace tav::test
