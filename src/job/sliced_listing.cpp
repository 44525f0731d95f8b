// One big source listed across the cores, in two passes over its slices.
//
// A slice ends right after a line end that holds whatever came before it:
// after an LF where every LF ends a line, else after a CR LF whose CR
// follows a byte that leaves it a line end (any byte above 26, or a CR).
// Each cut is the first such place at or after a multiple of the slice's
// size, found by whichever worker needs it, so that both slices beside a
// cut find the same one.
#include "job/sliced_listing.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "channels/file_input.h"
#include "job/listing_pass.h"
#include "job/page_layout.h"
#include "job/piece_queue.h"
#include "job/subroutine_index.h"
#include "text/control_codes.h"

namespace tav {
namespace {

// The bytes looked at, from the start, for the first line end.
constexpr std::size_t kFirstLineEndReach = 64 * 1024;
// The bytes read at a time while a cut is looked for.
constexpr std::size_t kCutRead = 4096;
// Slices are made smaller for lines shorter than this, whose progress
// lines outweigh them, so that a piece holds about as much as for these.
constexpr std::size_t kCommonLineBytes = 16;
constexpr std::size_t kSmallestSlice = 8 * 1024;
// Pieces held at once beyond two for each worker, so that a worker seldom
// waits for room.
constexpr std::size_t kSparePieces = 2;

// What the first pass found in a slice.
struct SliceCount {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t lines = 0;
  // Counted lines before its first definition, or in all when it has none.
  std::uint64_t counted_before_definition = 0;
  bool has_definition = false;
  // From the first definition's eject on, counted from page 0: the pages it
  // adds and the lines on its last.
  PagePlace after_definition{0, 0};
  bool end_mark = false;  // its data ends at a byte 26, and so does the source's
  bool failed = false;
};

// Where a slice begins: its first line's count and page.
struct SliceStart {
  std::uint64_t lines_before = 0;
  PagePlace place;
};

bool IsCutAt(const char* bytes, bool line_feed_ends) {
  // bytes[-3] to bytes[-1] are the three before the cut.
  if (line_feed_ends) return bytes[-1] == kLineFeed;
  const auto before = static_cast<unsigned char>(bytes[-3]);
  return bytes[-1] == kLineFeed && bytes[-2] == kCarriageReturn &&
         (before > kEndOfFileMark || before == kCarriageReturn);
}

class SlicedListing {
 public:
  SlicedListing(RegularSource& source, std::uint64_t size, bool line_feed_ends, std::size_t slice_bytes)
      : source_(source),
        size_(size),
        line_feed_ends_(line_feed_ends),
        slice_bytes_(slice_bytes),
        counts_((size + slice_bytes - 1) / slice_bytes) {}

  // The first pass, on the workers: false when a slice met anything.
  bool CountSlices(Workers& workers);
  // The slices to list, up to the first that ends at a byte 26, with where
  // each begins; then where the pages stand after them.
  void PlaceSlices();
  // The second pass and the writing; false after a break.
  bool ListSlices(Console& console, ChannelTable& channels, Workers& workers, JobState& state,
                  std::string_view progress_label, IndexTable& index);

 private:
  std::uint64_t CutAfter(std::uint64_t offset) const;
  void CountSlice(std::size_t index);
  void ListSlice(std::size_t index, ListingPiece& piece, std::string_view progress_label, bool keeps_every);

  RegularSource& source_;
  const std::uint64_t size_;
  const bool line_feed_ends_;
  const std::size_t slice_bytes_;
  std::vector<SliceCount> counts_;
  std::vector<SliceStart> starts_;
  std::vector<IndexTable> indexes_;
  std::uint64_t total_lines_ = 0;
  PagePlace end_place_;
};

// The first cut at or after offset; the source's size when none is left.
std::uint64_t SlicedListing::CutAfter(std::uint64_t offset) const {
  constexpr std::uint64_t kBefore = 3;  // the bytes before a cut that decide it
  if (offset == 0) return 0;
  if (offset >= size_) return size_;
  std::uint64_t from = std::max<std::uint64_t>(offset, kBefore);
  std::string bytes(kCutRead + kBefore, '\0');
  for (; from <= size_; from += kCutRead) {
    const std::size_t got = source_.ReadAt(from - kBefore, bytes.data(), bytes.size());
    for (std::size_t at = kBefore; at <= got; ++at) {
      if (IsCutAt(bytes.data() + at, line_feed_ends_)) return from - kBefore + at;
    }
    if (got < bytes.size()) break;
  }
  return size_;
}

void SlicedListing::CountSlice(std::size_t index) {
  SliceCount& count = counts_[index];
  try {
    count.start = CutAfter(index * slice_bytes_);
    count.end = CutAfter((index + 1) * slice_bytes_);
    if (count.end <= count.start) return;
    std::unique_ptr<DiskFileInput> slice = source_.Slice(count.start, count.end, line_feed_ends_);
    PagePlace after{0, 0};
    for (std::optional<std::string_view> line = slice->NextLine(); line; line = slice->NextLine()) {
      ++count.lines;
      if (IsDefinitionLine(*line)) {
        after = count.has_definition ? AfterEject(after) : PagePlace{0, 0};
        count.has_definition = true;
      }
      if (count.has_definition) {
        after = AfterCountedLines(after, CountedLinesOf(*line));
      } else {
        count.counted_before_definition += CountedLinesOf(*line);
      }
    }
    count.after_definition = after;
    count.end_mark = slice->EndMarkMet();
  } catch (...) {
    count.failed = true;
  }
}

bool SlicedListing::CountSlices(Workers& workers) {
  std::atomic<std::size_t> next{0};
  workers.Start([&](std::size_t) {
    for (std::size_t index; (index = next.fetch_add(1)) < counts_.size();) CountSlice(index);
  });
  workers.Wait();
  return std::none_of(counts_.begin(), counts_.end(), [](const SliceCount& count) { return count.failed; });
}

// The first definition ejects its page from wherever the lines before it
// left it; from there on the slice's pages are its own.
void SlicedListing::PlaceSlices() {
  SliceStart start;
  for (const SliceCount& count : counts_) {
    starts_.push_back(start);
    start.lines_before += count.lines;
    PagePlace place = AfterCountedLines(start.place, count.counted_before_definition);
    if (count.has_definition) {
      place = AfterEject(place);
      place = {place.page_number + count.after_definition.page_number, count.after_definition.page_lines};
    }
    start.place = place;
    if (count.end_mark) break;
  }
  total_lines_ = start.lines_before;
  end_place_ = start.place;
  indexes_.assign(starts_.size(), IndexTable(IndexTable::ForPart{}));
}

void SlicedListing::ListSlice(std::size_t index, ListingPiece& piece, std::string_view progress_label,
                              bool keeps_every) {
  const SliceStart& start = starts_[index];
  const float first_count = CountedOn(0, start.lines_before);
  try {
    piece.Begin(first_count, progress_label, keeps_every, slice_bytes_);
    const SliceCount& count = counts_[index];
    if (count.end > count.start) {
      std::unique_ptr<DiskFileInput> slice = source_.Slice(count.start, count.end, line_feed_ends_);
      JobState state;
      state.line_count = first_count;
      PageLayout::Place(state, start.place);
      PageLayout layout(piece.Output(), state);
      ListLines(
          *slice, layout, indexes_[index], state, [&](float line_count) { piece.BeginLine(line_count); },
          [] { return false; });
    }
    piece.End();
  } catch (...) {
    piece.End(std::current_exception());
  }
}

bool SlicedListing::ListSlices(Console& console, ChannelTable& channels, Workers& workers, JobState& state,
                               std::string_view progress_label, IndexTable& index) {
  const bool keeps_every = console.KeepsEveryProgressLine();
  const std::string label(progress_label);
  PieceQueue pieces(workers, starts_.size(), PieceWindow(workers, kSparePieces),
                    [&](std::size_t slice, ListingPiece& piece) { ListSlice(slice, piece, label, keeps_every); });
  bool break_taken = false;
  for (std::size_t slice = 0; slice < starts_.size(); ++slice) {
    ListingPiece& piece = pieces.TakeNext();
    if (!piece.WriteOutUnlessBroken(channels, console, break_taken)) return false;
    index.Append(std::move(indexes_[slice]));
  }
  state.line_count = CountedOn(0, total_lines_);
  PageLayout::Place(state, end_place_);
  return true;
}

// The source's first bytes, where its first line end is looked for.
std::string StartOf(RegularSource& source) {
  std::string bytes(kFirstLineEndReach, '\0');
  bytes.resize(source.ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

// The first CR or LF, before any byte 26: whether it is an LF. Nothing
// when none is near the start.
std::optional<bool> FirstLineEndIsLineFeed(const std::string& bytes) {
  const std::size_t at = bytes.find_first_of(std::string{kCarriageReturn, kLineFeed, kEndOfFileMark});
  if (at == std::string::npos || bytes[at] == kEndOfFileMark) return std::nullopt;
  return bytes[at] == kLineFeed;
}

// Slices of about the size given, smaller for short lines, as many as
// the source's first bytes hold.
std::size_t SliceBytes(const ListingCores& cores, const std::string& bytes) {
  const auto line_ends = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), kLineFeed)) +
                         static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), kCarriageReturn));
  const std::size_t line_bytes = bytes.size() / std::max<std::size_t>(line_ends, 1) + 1;
  if (line_bytes >= kCommonLineBytes) return cores.slice_bytes;
  return std::max(kSmallestSlice, cores.slice_bytes / kCommonLineBytes * line_bytes);
}

}  // namespace

std::optional<bool> ListInSlices(Console& console, ChannelTable& channels, ErrorTrap& trap, JobState& state,
                                 const ProgressText& progress, const ListingCores& cores) {
  if (!cores.Usable() || !TakesPieces(channels.OutputChannel(kListingChannel)) ||
      channels.StreamWritesInto(kListingChannel)) {
    return std::nullopt;
  }
  RegularSource* source = channels.InputChannel(kSourceChannel).AsRegularSource();
  if (source == nullptr) return std::nullopt;
  std::optional<SlicedListing> listing;
  try {
    const std::uint64_t size = source->Size();
    if (size < cores.sliced_from_bytes) return std::nullopt;
    const std::string start = StartOf(*source);
    const std::optional<bool> line_feed_ends = FirstLineEndIsLineFeed(start);
    if (!line_feed_ends) return std::nullopt;
    listing.emplace(*source, size, *line_feed_ends && source->LineFeedMayEndLines(), SliceBytes(cores, start));
  } catch (...) {
    return std::nullopt;  // a failure or a break: the one-thread way meets it where it lies
  }
  Workers& workers = *cores.workers;
  if (!listing->CountSlices(workers)) return std::nullopt;
  listing->PlaceSlices();

  trap.EnterStep(RunStep::Listing);
  Channel& whole = channels.InputChannel(kSourceChannel);
  return ListWholeSource(
      whole, ChannelOutput(channels, kListingChannel), state,
      [&](PageLayout&, IndexTable& index) {
        return listing->ListSlices(console, channels, workers, state, progress.Label(), index);
      },
      [&] { trap.EnterStep(RunStep::IndexPage); });
}

}  // namespace tav
