// One source listed on the listing channel.
#include "job/listing_pass.h"

#include "job/sliced_listing.h"

namespace tav {

bool ListOpenSource(Console& console, ChannelTable& channels, ErrorTrap& trap, JobState& state,
                    ProgressText& progress, const ListingCores& cores) {
  if (const std::optional<bool> listed = ListInSlices(console, channels, trap, state, progress, cores)) return *listed;
  trap.EnterStep(RunStep::Listing);
  Channel& source = channels.InputChannel(kSourceChannel);
  return ListWholeSource(
      source, ChannelOutput(channels, kListingChannel), state,
      [&](PageLayout& layout, IndexTable& index) {
        return ListLines(
            source, layout, index, state,
            // Row 1 reads the progress line; the cursor then waits at column 1 of row 2.
            [&](float line_count) { console.ShowProgressLine(progress.For(line_count)); },
            [&] { return console.BreakMayBeRequested() && console.BreakRequested(); });
      },
      [&] { trap.EnterStep(RunStep::IndexPage); });
}

}  // namespace tav
