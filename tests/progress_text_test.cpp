// The progress line's text, counted up in place, against NumberItemText.
#include "job/progress_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/number_text.h"

namespace tav::test {
namespace {

std::string Expected(float count) { return "printing line #" + NumberItemText(count); }

// Counted as the listing counts: a float that grows by one per line, and
// stops growing at 16,777,216.
TEST(ProgressText, CountingUpGivesTheNumberItemOfEveryCount) {
  struct Range {
    float first;
    int steps;
  };
  const std::vector<Range> ranges = {{1, 120000}, {9999990, 20}, {16777210, 10}};
  for (const Range& range : ranges) {
    ProgressText progress;
    float count = range.first;
    for (int step = 0; step <= range.steps; ++step, count += 1) {
      ASSERT_EQ(progress.For(count), Expected(count)) << count;
    }
  }
}

TEST(ProgressText, CountsOutOfStepAreWrittenAfresh) {
  ProgressText progress;
  const std::vector<float> counts = {100, 100, 5, 6, 999, 1000, -2, -1, 0, 1, 10000000, 9999999};
  for (float count : counts) EXPECT_EQ(progress.For(count), Expected(count)) << count;
}

}  // namespace
}  // namespace tav::test
