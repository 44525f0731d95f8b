// Several sources in a row, each listed whole on a worker, one source on
// each, and written on the listing channel in order, as a run on one
// thread writes them: the same bytes and blocks, the same progress lines,
// each failure met where that run meets it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/error_trap.h"
#include "platform/workers.h"

namespace tav {

// A source that waits for its turn: the name its listing is titled with,
// the name failures and the progress line show.
struct WaitingSource {
  std::size_t waiting;
  std::string title;
  std::string shown;
};

// Whether the source may be listed on a worker: a regular file of at most
// that many bytes.
bool ListsWholeOnWorker(ChannelTable& channels, const WaitingSource& source, std::size_t largest);

// Lists the sources on the listing channel, a disk file whose block holds
// any statement; each source is moved to the source channel and closed
// after its listing, as on one thread. False when a break ended the run
// after a line.
bool ListWholeSources(Console& console, ChannelTable& channels, ErrorTrap& trap, Workers& workers,
                      std::span<const WaitingSource> sources);

}  // namespace tav
