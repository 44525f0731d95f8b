// The pages of the listing: body and continuation lines, page breaks with
// their footers, and the early page end before a definition.
#pragma once

#include <cstdint>
#include <string_view>

#include "channels/print_statement.h"
#include "job/job_state.h"
#include "job/listing_page.h"

namespace tav {

// Where the pages stand: the page being filled (from 1) and the lines
// counted on it, as whole numbers, for a listing counted ahead of its
// writing.
struct PagePlace {
  std::uint64_t page_number = 1;
  std::uint64_t page_lines = 0;
};

// How many counted lines the source line takes: its body line, and a
// continuation line for what passes kBodyWidth.
inline std::uint64_t CountedLinesOf(std::string_view line) { return line.size() > kBodyWidth ? 2 : 1; }
// Where the pages stand after that many more counted lines, with the page
// breaks that PageLayout makes for them.
PagePlace AfterCountedLines(PagePlace place, std::uint64_t counted);
// Where the pages stand after EjectForDefinition.
inline PagePlace AfterEject(PagePlace place) { return {place.page_number + 1, 0}; }

class PageLayout {
 public:
  // The pages on the channel given: the listing channel, or a listing made
  // in memory.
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
  // The state's page counters at the place, as single-precision values.
  static void Place(JobState& state, PagePlace place);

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
