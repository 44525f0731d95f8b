// How a run lists across the cores: the workers it has, and from which size
// a source is worth them.
#pragma once

#include <cstddef>

#include "channels/channel.h"
#include "platform/workers.h"

namespace tav {

struct ListingCores {
  // None, or fewer than fewest_workers: every listing is made on the run's
  // own thread.
  Workers* workers = nullptr;
  // Below this many workers a listing across them costs more than it gains:
  // one of them writes while the others make the pieces.
  std::size_t fewest_workers = 4;
  // Several sources in a row, each a regular file of at most this many
  // bytes, are listed on the workers, one source on each, and written in
  // order.
  std::size_t whole_source_bytes = 256 * 1024;
  // A regular file of at least this many bytes, listed on a disk file, is
  // listed in slices of about slice_bytes, cut at line ends, on the workers.
  std::size_t sliced_from_bytes = 4 * 1024 * 1024;
  std::size_t slice_bytes = 64 * 1024;

  bool Usable() const { return workers != nullptr && workers->Count() >= fewest_workers; }
};

// The smallest block of a destination that the workers' pieces may be
// written on: one that holds every item of a statement whole, the longest
// line included, so that its blocks are all written out full.
constexpr std::size_t kSmallestPieceBlock = 64 * 1024;

// Whether pieces made on the workers may be written on the channel: a disk
// file with such a block.
inline bool TakesPieces(Channel& destination) {
  const BlockDestination* blocks = destination.AsBlockDestination();
  return blocks != nullptr && blocks->BlockSize() >= kSmallestPieceBlock;
}

}  // namespace tav
