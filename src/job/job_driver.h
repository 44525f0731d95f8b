// RunListingJob: one whole run, from the banner to the exit status.
#pragma once

#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/console.h"

namespace tav {

// The banner line.
extern const char* const kBanner;

// Lists one source file on its destination and gives the exit status: 0
// after a completed listing or an empty source name, the error code after a
// reported failure (running out of memory is Out of memory, 7), 130 after a
// break, 255 after the default report.
int RunListingJob(Console& console, ChannelTable& channels);

// Whether the words of a command line send the listing to standard output:
// two words, the second of them "-". The console's text then goes to
// standard error.
bool ListsOnStandardOutput(const std::vector<std::string>& words);

}  // namespace tav
