// Several sources in a row, each listed whole on a worker.
//
// A break is taken before a source is written: the run then stops after
// the first line of the next source that has one, where a run on one
// thread could have stopped too (it looks for a break after each line).
#include "job/sources_across_cores.h"

#include <algorithm>
#include <exception>

#include "job/job_state.h"
#include "job/listing_pass.h"
#include "job/piece_queue.h"

namespace tav {
namespace {

// A source's whole listing, made into its piece.
void ListIntoPiece(Channel& source, const WaitingSource& waiting, bool keeps_every_progress_line,
                   ListingPiece& piece) {
  try {
    piece.Begin(0, waiting.shown + ": ", keeps_every_progress_line);
    JobState state;
    state.source_name = waiting.title;
    ListWholeSource(
        source, piece.Output(), state,
        [&](PageLayout& layout, IndexTable& index) {
          return ListLines(
              source, layout, index, state, [&](float line_count) { piece.BeginLine(line_count); },
              [] { return false; });
        },
        [] {});
    piece.End();
  } catch (...) {
    piece.End(std::current_exception());
  }
}

}  // namespace

bool ListsWholeOnWorker(ChannelTable& channels, const WaitingSource& source, std::size_t largest) {
  RegularSource* regular = channels.WaitingChannel(source.waiting).AsRegularSource();
  if (regular == nullptr) return false;
  try {
    return regular->Size() <= largest;
  } catch (const Failure&) {
    return false;  // listed on the run's thread, which meets the failure where it lies
  }
}

bool ListWholeSources(Console& console, ChannelTable& channels, ErrorTrap& trap, Workers& workers,
                      std::span<const WaitingSource> sources) {
  std::vector<Channel*> readers;
  for (const WaitingSource& source : sources) readers.push_back(&channels.WaitingChannel(source.waiting));
  const bool keeps_every_progress_line = console.KeepsEveryProgressLine();
  PieceQueue pieces(workers, sources.size(), PieceWindow(workers),
                    [&](std::size_t index, ListingPiece& piece) {
                      ListIntoPiece(*readers[index], sources[index], keeps_every_progress_line, piece);
                    });
  bool break_taken = false;
  for (const WaitingSource& source : sources) {
    ListingPiece& piece = pieces.TakeNext();
    trap.NameChannel(kSourceChannel, source.shown);
    channels.MoveWaiting(source.waiting, kSourceChannel);
    trap.Concern(source.shown);
    trap.EnterStep(RunStep::Listing);
    if (!piece.WriteOutUnlessBroken(channels, console, break_taken)) return false;
    trap.EnterStep(RunStep::Closing);
    channels.CloseChannel(kSourceChannel);
  }
  return true;
}

}  // namespace tav
