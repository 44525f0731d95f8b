// One source listed on the listing channel, from the opening line to the
// index page: the pass that the dialogue and the command line both run.
#pragma once

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/error_trap.h"
#include "job/job_state.h"
#include "job/progress_text.h"

namespace tav {

// Lists the source open on the source channel on the listing channel: the
// opening line, every source line with its progress line (a definition on
// a fresh page), the form-feed line and the index page, titled with the
// state's source name, and tells the listing channel the listing's events
// beside them. False when a break stopped it after a line; a failure
// raises.
bool ListOpenSource(Console& console, ChannelTable& channels, ErrorTrap& trap, JobState& state,
                    ProgressText& progress);

}  // namespace tav
