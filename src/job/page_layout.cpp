// The pages of the listing: body and continuation lines, page breaks with
// their footers, and the early page end before a definition.
#include "job/page_layout.h"

#include "channels/print_statement.h"

namespace tav {
namespace {

constexpr std::size_t kBodyWidth = 76;
constexpr int kFooterColumn = 39;
constexpr std::string_view kBodyMargin = "  ";
constexpr std::string_view kContinuationMargin = " ";
constexpr std::string_view kTopLine = " ";
constexpr std::string_view kFooterDash = "-";
constexpr std::string_view kOpeningLine = "\r";
constexpr std::string_view kFormFeedLine = "\f";

}  // namespace

void PageLayout::WriteLine(std::string_view text) { PrintStatement(channels_, kListingChannel).Text(text).End(); }

void PageLayout::BeginListing() { WriteLine(kOpeningLine); }

void PageLayout::CountLine() {
  state_.page_lines += 1;
  if (state_.page_lines > state_.page_lines_limit) PageBreak();
}

void PageLayout::WriteSourceLine(std::string_view line) {
  line_.assign(kBodyMargin);
  line_.append(line.substr(0, kBodyWidth));
  WriteLine(line_);
  CountLine();
  if (line.size() > kBodyWidth) {
    line_.assign(kContinuationMargin);
    line_.append(line.substr(kBodyWidth));
    WriteLine(line_);
    CountLine();
  }
}

void PageLayout::PageBreak() {
  state_.page_lines = 0;
  PrintStatement(channels_, kListingChannel).End();
  PrintStatement(channels_, kListingChannel)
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
  for (float filler = state_.page_lines; filler <= limit; filler += 1) {
    PrintStatement(channels_, kListingChannel).End();
  }
  PageBreak();
}

void PageLayout::FinishListing() { WriteLine(kFormFeedLine); }

}  // namespace tav
