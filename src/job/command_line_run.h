// RunCommandLine: a run of the Linux tool, the sources and the destination
// a command line names, each source a whole listing of its own.
#pragma once

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/listing_cores.h"
#include "job/listing_request.h"

namespace tav {

// Opens every source, then the destination, and lists the sources on it one
// after another: each one a whole listing with its index page, each one a
// print job of its own on a printer port or a queue. A source that cannot
// be opened is reported, every one of them, and nothing is listed. Gives
// the exit status: 0 after every listing, else the first failure's code,
// 130 (or 143, 129) after a break, 141 when the reader of the listing has
// gone.
// The sources are listed across the cores given, where that pays.
int RunCommandLine(Console& console, ChannelTable& channels, const ListingRequest& request,
                   const ListingCores& cores = {});

// What the request's destination is: a printer (a port or a queue), or
// what writes on standard output ("-", SCRN:, CONS:).
NameFacts DestinationFacts(const ListingRequest& request);
// Whether a source of the request is standard input ("-").
bool ReadsStandardInput(const ListingRequest& request);

}  // namespace tav
