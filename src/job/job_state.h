// JobState: the one record of a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "job/listing_page.h"

namespace tav {

// The counters are single-precision values that only ever hold whole
// numbers: exact up to 16,777,216, where adding 1 no longer changes them.
struct JobState {
  std::string source_name;
  std::string destination_name;
  float line_count = 0;
  float page_number = 1;
  float page_lines = 0;
  float page_lines_limit = kPageLinesThreshold;  // a page breaks when page_lines goes above it
  std::string_view current_line;  // the line read last, valid until the next read
};

// A counter after more steps of one: exact up to 16,777,216, where it stops.
constexpr float kLargestStepCount = 16777216.0f;
inline float CountedOn(float count, std::uint64_t more) {
  const double sum = static_cast<double>(count) + static_cast<double>(more);
  return sum >= kLargestStepCount ? kLargestStepCount : static_cast<float>(sum);
}

// The channel numbers of the run.
constexpr int kSourceChannel = 1;
constexpr int kListingChannel = 2;

}  // namespace tav
