// RunListingJob: the dialogue, one whole run from the banner to the exit
// status.
#pragma once

#include <string>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/listing_cores.h"

namespace tav {

// The banner line.
extern const char* const kBanner;
// The banner's words, one blank between each: the program, its release
// and its version, as --version and a PDF's Creator give them.
std::string ReleaseText();

// Asks for a source and a destination, lists the one on the other and gives
// the exit status: 0 after a completed listing or an empty source name, the
// error code after a reported failure (running out of memory is Out of
// memory, 7), 130 after a break, 255 after the default report. A big source
// is listed across the cores given, where that pays.
int RunListingJob(Console& console, ChannelTable& channels, const ListingCores& cores = {});

}  // namespace tav
