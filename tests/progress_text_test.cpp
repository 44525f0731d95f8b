// The progress line's text, counted up in place, against NumberItemText.
#include "job/progress_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/number_text.h"

namespace tav::test {
namespace {

std::string Expected(float count) { return "printing line #" + NumberItemText(count) + "\r\n"; }

// Counted as the listing counts: a float that grows by one per line, and
// stops growing at 16,777,216. Each range starts out of step, then counts up
// across the carries, the change to the exponent form and its roundings
// (half to even: 10,000,005 gives 1E+07, 12,345,675 gives 1.234568E+07,
// 15,999,995 gives 1.6E+07).
TEST(ProgressText, CountingUpGivesTheNumberItemOfEveryCount) {
  struct Range {
    float first;
    int steps;
  };
  const std::vector<Range> ranges = {{1, 120000},       {9999990, 3000}, {12345660, 30},
                                     {15999990, 20},    {16777200, 30}};
  for (const Range& range : ranges) {
    ProgressText progress;
    float count = range.first;
    for (int step = 0; step <= range.steps; ++step, count += 1) {
      ASSERT_EQ(progress.For(count), Expected(count)) << count;
    }
  }
}

// What the progress line reads around the change to the exponent form, and
// where single precision stops counting.
TEST(ProgressText, TextAroundTheExponentForm) {
  struct Case {
    float count;
    const char* text;
  };
  const std::vector<Case> cases = {
      {9999999, "printing line # 9999999 \r\n"},     {10000000, "printing line # 1E+07 \r\n"},
      {10000001, "printing line # 1E+07 \r\n"},      {10000010, "printing line # 1.000001E+07 \r\n"},
      {12345678, "printing line # 1.234568E+07 \r\n"}, {16777216, "printing line # 1.677722E+07 \r\n"},
  };
  ProgressText progress;
  progress.For(9999998);
  float count = 9999998;
  for (const Case& c : cases) {
    while (count < c.count) progress.For(count += 1);
    EXPECT_EQ(progress.For(c.count), c.text) << c.count;
  }
  EXPECT_EQ(progress.For(count + 1), "printing line # 1.677722E+07 \r\n");  // 16,777,216 + 1 is 16,777,216
}

TEST(ProgressText, CountsOutOfStepAreWrittenAfresh) {
  ProgressText progress;
  EXPECT_EQ(progress.For(0), "printing line # 0 \r\n");
  const std::vector<float> counts = {100, 100, 5, 6, 999, 1000, -2, -1, 0, 1, 10000000, 9999999, 12345678,
                                     1e8, 1e8 + 1, 3e9, 0.5f, 1.5f, 99999992};
  for (float count : counts) EXPECT_EQ(progress.For(count), Expected(count)) << count;
}

}  // namespace
}  // namespace tav::test
