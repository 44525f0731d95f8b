// One big source listed across the cores, in two passes over slices of it
// cut at line ends: the first counts each slice's lines and where its
// pages go, a sum over the slices gives each its first line and page, the
// second makes the slices' listings side by side, and the run's own thread
// writes them in order, as a run on one thread writes them.
//
// Only a regular file listed on a disk file, from a size where it pays,
// and only where nothing else writes into the destination; anything the
// first pass meets (a failure to read, a line too long) sends the listing
// the one-thread way from its start, where it meets that as it does.
#pragma once

#include <optional>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/error_trap.h"
#include "job/job_state.h"
#include "job/listing_cores.h"
#include "job/progress_text.h"

namespace tav {

// Lists the source open on the source channel on the listing channel, as
// ListOpenSource does, when it may be listed across the cores: false when a
// break stopped it after a line. Nothing when it may not, with nothing
// written and the source's own reading where it was.
std::optional<bool> ListInSlices(Console& console, ChannelTable& channels, ErrorTrap& trap, JobState& state,
                                 const ProgressText& progress, const ListingCores& cores);

}  // namespace tav
