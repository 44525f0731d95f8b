// One source listed on a listing channel, from the opening line to the
// index page: the pass that the dialogue and the command line both run, on
// the run's own thread or, into memory, on a worker.
#pragma once

#include <optional>
#include <string_view>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "job/error_trap.h"
#include "job/job_state.h"
#include "job/listing_cores.h"
#include "job/page_layout.h"
#include "job/progress_text.h"
#include "job/subroutine_index.h"

namespace tav {

// The source's lines from where it stands, each on the pages after
// progress(line_count) (a definition on a fresh page, filed in the index),
// counted on from the state's counters. False when stop() said so after a
// line; a failure raises.
template <typename Progress, typename Stop>
bool ListLines(Channel& source, PageLayout& layout, IndexTable& index, JobState& state, Progress progress,
               Stop stop) {
  for (std::optional<std::string_view> line = source.NextLine(); line; line = source.NextLine()) {
    state.current_line = *line;
    state.line_count += 1;
    progress(state.line_count);
    if (IsDefinitionLine(state.current_line)) {
      layout.EjectForDefinition();
      index.RecordDefinition(state.current_line, state.page_number);
    }
    layout.WriteSourceLine(state.current_line);
    if (stop()) return false;
  }
  return true;
}

// A whole listing of the source: the opening line, its lines as
// list_lines(layout, index) lists them, the form-feed line and, after
// before_index(), the index page titled with the state's source name, with
// the listing's events told to the listing channel beside them. False when
// list_lines ended it after a line.
template <typename ListSourceLines, typename BeforeIndex>
bool ListWholeSource(Channel& source, const ChannelOutput& listing, JobState& state, ListSourceLines list_lines,
                     BeforeIndex before_index) {
  IndexTable index;
  PageLayout layout(listing, state);
  listing.Guarded([&] { listing.channel().ListingBegins({state.source_name, source.ModificationTime()}); });
  layout.BeginListing();
  if (!list_lines(layout, index)) return false;
  layout.FinishListing();
  listing.Guarded([&] { listing.channel().IndexPageBegins(); });
  before_index();
  index.WriteIndexPage(listing, state.source_name);
  listing.Guarded([&] { listing.channel().ListingEnds(); });
  return true;
}

// Lists the source open on the source channel on the listing channel, each
// line after its progress line on the console, across the cores given
// where that pays. False when a break stopped it after a line; a failure
// raises.
bool ListOpenSource(Console& console, ChannelTable& channels, ErrorTrap& trap, JobState& state,
                    ProgressText& progress, const ListingCores& cores = {});

}  // namespace tav
