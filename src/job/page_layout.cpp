// The pages of the listing: body and continuation lines, page breaks with
// their footers, and the early page end before a definition.
#include "job/page_layout.h"

#include "job/listing_page.h"

namespace tav {
namespace {

constexpr std::string_view kTopLine = " ";
constexpr std::string_view kFooterDash = "-";
constexpr std::string_view kOpeningLine = "\r";
constexpr std::string_view kFormFeedLine = "\f";

}  // namespace

// A page breaks when its count of lines goes above the threshold, so each
// page takes one line more than it.
PagePlace AfterCountedLines(PagePlace place, std::uint64_t counted) {
  const auto per_page = static_cast<std::uint64_t>(kPageLinesThreshold) + 1;
  const std::uint64_t lines = place.page_lines + counted;
  return {place.page_number + lines / per_page, lines % per_page};
}

void PageLayout::Place(JobState& state, PagePlace place) {
  state.page_number = CountedOn(1, place.page_number - 1);
  state.page_lines = static_cast<float>(place.page_lines);
}

void PageLayout::BeginListing() { WriteLine(kOpeningLine); }

void PageLayout::WriteContinuation(std::string_view rest) {
  listing_.Line(kContinuationMargin, rest);
  CountLine();
}

void PageLayout::PageBreak() {
  state_.page_lines = 0;
  WriteLine({});
  PrintStatement(listing_)
      .JumpToColumn(kFooterColumn)
      .Text(kFooterDash)
      .Number(state_.page_number)
      .Text(kFooterDash)
      .End();
  WriteLine(kFormFeedLine);
  WriteLine(kTopLine);
  state_.page_number += 1;
}

void PageLayout::EjectForDefinition() {
  const float limit = state_.page_lines_limit;
  for (float filler = state_.page_lines; filler <= limit; filler += 1) WriteLine({});
  PageBreak();
}

void PageLayout::FinishListing() { WriteLine(kFormFeedLine); }

}  // namespace tav
