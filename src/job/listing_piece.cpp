// A piece of a listing made on a worker, and how the run writes it.
#include "job/listing_piece.h"

#include <algorithm>

#include "channels/print_statement.h"

namespace tav {

// Room is made for a listing a quarter longer than its source and as many
// bytes of progress lines, the most they take on lines of common length.
// What the piece held before is let go first, so that a piece whose room
// cannot be had holds nothing of the one before.
void ListingPiece::Begin(float line_count, std::string_view progress_label, bool keeps_every_progress_line,
                         std::size_t source_bytes) {
  bytes_ = {};
  line_starts_.clear();
  lines_end_ = 0;
  progress_lines_.clear();
  failure_ = nullptr;
  buffer_.Clear(source_bytes + source_bytes / 4);
  if (keeps_every_progress_line) progress_lines_.reserve(source_bytes);
  if (progress_label != progress_.Label()) progress_ = ProgressText(progress_label);
  first_count_ = line_count;
  keeps_every_progress_line_ = keeps_every_progress_line;
}

void ListingPiece::End(std::exception_ptr failure) noexcept {
  lines_end_ = buffer_.Size();
  failure_ = std::move(failure);
  try {
    bytes_ = buffer_.Finish();
  } catch (...) {
    if (!failure_) failure_ = std::current_exception();
  }
}

void ListingPiece::WriteOut(ChannelTable& channels, Console& console) {
  WriteBytes(channels, console, bytes_.size());
  ShowProgress(console, LineCount());
  if (failure_) std::rethrow_exception(failure_);
}

bool ListingPiece::WriteOutUnlessBroken(ChannelTable& channels, Console& console, bool& break_taken) {
  break_taken = break_taken || (console.BreakMayBeRequested() && console.BreakRequested());
  if (break_taken && LineCount() > 0) {
    WriteOutLines(channels, console, 1);
    return false;
  }
  WriteOut(channels, console);
  return true;
}

void ListingPiece::WriteOutLines(ChannelTable& channels, Console& console, std::size_t lines) {
  WriteBytes(channels, console, lines < LineCount() ? line_starts_[lines] : lines_end_);
  ShowProgress(console, lines);
}

// Each part ends where the destination's block is full or where the bytes
// end, so that the destination writes out each block as it fills, as it
// does for the statements themselves.
void ListingPiece::WriteBytes(ChannelTable& channels, Console& console, std::size_t end) {
  const ChannelOutput listing(channels, kListingChannel);
  BlockDestination& destination = *listing.channel().AsBlockDestination();
  std::size_t written = 0;
  std::size_t part = 0;
  try {
    listing.Guarded([&] {
      for (; written < end; written += part) {
        part = std::min(destination.RoomInBlock(), end - written);
        destination.PutStatements(bytes_.substr(written, part));
      }
    });
  } catch (const Failure&) {
    ShowProgress(console, LinesBeganBy(written + part - 1));
    throw;
  }
}

// Every progress line is made again up to the last shown, where not all
// are: a failure's path alone shows fewer.
void ListingPiece::ShowProgress(Console& console, std::size_t lines) const {
  if (lines == 0) return;
  if (!keeps_every_progress_line_) {
    ProgressText progress(progress_.Label());
    console.ShowProgressLine(progress.For(CountedOn(first_count_, lines)));
    return;
  }
  std::size_t size = progress_lines_.size();
  if (lines < LineCount()) {
    ProgressText progress(progress_.Label());
    size = 0;
    for (std::size_t line = 1; line <= lines; ++line) size += progress.For(CountedOn(first_count_, line)).size();
  }
  console.ShowProgressLines(std::string_view(progress_lines_).substr(0, size));
}

std::size_t ListingPiece::LinesBeganBy(std::size_t byte) const {
  return static_cast<std::size_t>(std::upper_bound(line_starts_.begin(), line_starts_.end(), byte) -
                                  line_starts_.begin());
}

}  // namespace tav
