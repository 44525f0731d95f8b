// One source listed on the listing channel.
#include "job/listing_pass.h"

#include <optional>
#include <string_view>

#include "channels/print_statement.h"
#include "job/page_layout.h"
#include "job/subroutine_index.h"

namespace tav {

bool ListOpenSource(Console& console, ChannelTable& channels, ErrorTrap& trap, JobState& state,
                    ProgressText& progress) {
  trap.EnterStep(RunStep::Listing);
  IndexTable index;
  PageLayout layout(channels, state);
  Channel& source = channels.InputChannel(kSourceChannel);
  const ChannelOutput listing(channels, kListingChannel);
  listing.Guarded([&] { listing.channel().ListingBegins({state.source_name, source.ModificationTime()}); });
  layout.BeginListing();
  for (std::optional<std::string_view> line = source.NextLine(); line; line = source.NextLine()) {
    state.current_line = *line;
    state.line_count += 1;
    // Row 1 reads the progress line; the cursor then waits at column 1 of row 2.
    console.ShowProgressLine(progress.For(state.line_count));
    if (IsDefinitionLine(state.current_line)) {
      layout.EjectForDefinition();
      index.RecordDefinition(state.current_line, state.page_number);
    }
    layout.WriteSourceLine(state.current_line);
    if (console.BreakMayBeRequested() && console.BreakRequested()) return false;
  }
  layout.FinishListing();
  listing.Guarded([&] { listing.channel().IndexPageBegins(); });

  trap.EnterStep(RunStep::IndexPage);
  index.WriteIndexPage(channels, kListingChannel, state.source_name);
  listing.Guarded([&] { listing.channel().ListingEnds(); });
  return true;
}

}  // namespace tav
