// The pages of the listing: body and continuation lines, page breaks with
// their footers, and the early page end before a definition.
#pragma once

#include <string_view>

#include "channels/print_statement.h"
#include "job/job_state.h"

namespace tav {

class PageLayout {
 public:
  // The listing channel must be open: it is looked up once, here.
  PageLayout(ChannelTable& channels, JobState& state) : listing_(channels, kListingChannel), state_(state) {}

  // The opening line: one CR.
  void BeginListing();
  // The body margin and the first kBodyWidth characters; the rest, behind
  // the continuation margin, on a continuation line. A page breaks once its
  // count of lines goes above the threshold.
  void WriteSourceLine(std::string_view line);
  // Fills the page with empty lines and breaks it, so that the next line
  // starts a fresh page.
  void EjectForDefinition();
  // The form-feed line that ends the last page.
  void FinishListing();

 private:
  void CountLine();
  void PageBreak();
  void WriteLine(std::string_view text) { listing_.Line({}, text); }

  ChannelOutput listing_;
  JobState& state_;
};

}  // namespace tav
