// The pages of the listing: body and continuation lines, page breaks with
// their footers, and the early page end before a definition.
#pragma once

#include <string_view>

#include "channels/print_statement.h"
#include "job/job_state.h"
#include "job/listing_page.h"

namespace tav {

class PageLayout {
 public:
  // The listing channel must be open: it is looked up once, here.
  PageLayout(ChannelTable& channels, JobState& state) : listing_(channels, kListingChannel), state_(state) {}
  // The pages on the channel given, such as a listing made in memory.
  PageLayout(const ChannelOutput& listing, JobState& state) : listing_(listing), state_(state) {}

  // The opening line: one CR.
  void BeginListing();
  // The body margin and the first kBodyWidth characters; the rest, behind
  // the continuation margin, on a continuation line. A page breaks once its
  // count of lines goes above the threshold. Once per source line, so it is
  // made inline. The margin and the text are one item, so that a printer
  // port's room check sees the whole printed line.
  void WriteSourceLine(std::string_view line) {
    listing_.Line(kBodyMargin, line.substr(0, kBodyWidth));
    CountLine();
    if (line.size() > kBodyWidth) WriteContinuation(line.substr(kBodyWidth));
  }
  // Fills the page with empty lines and breaks it, so that the next line
  // starts a fresh page.
  void EjectForDefinition();
  // The form-feed line that ends the last page.
  void FinishListing();

 private:
  void CountLine() {
    state_.page_lines += 1;
    if (state_.page_lines > state_.page_lines_limit) PageBreak();
  }
  void WriteContinuation(std::string_view rest);
  void PageBreak();
  void WriteLine(std::string_view text) { listing_.Line({}, text); }

  ChannelOutput listing_;
  JobState& state_;
};

}  // namespace tav
