// A piece of a listing made on a worker: its bytes as the destination would
// get them, the progress lines of its source lines, where each line's
// statements begin, and what stopped it, if anything did. The run's own
// thread writes the pieces in order, each as the statements that made it
// would have written it: every block the destination writes out is the
// one a run on one thread writes out, and a failure of one shows the
// progress up to the line whose statement filled it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "channels/listing_buffer.h"
#include "job/job_state.h"
#include "job/progress_text.h"

namespace tav {

class ListingPiece {
 public:
  // A piece whose first line is counted after line_count lines, its
  // progress lines made with the label given, each kept where the console
  // keeps every one; from a source of about source_bytes, if known.
  void Begin(float line_count, std::string_view progress_label, bool keeps_every_progress_line,
             std::size_t source_bytes = 0);

  ChannelOutput Output() const { return buffer_.Output(); }
  // Once per source line, before its statements: notes where they begin
  // and makes its progress line.
  void BeginLine(float line_count) {
    line_starts_.push_back(static_cast<std::uint32_t>(buffer_.Size()));
    if (keeps_every_progress_line_) progress_lines_ += progress_.For(line_count);
  }
  // After the last line, with what stopped the piece, if anything did.
  void End(std::exception_ptr failure = nullptr) noexcept;

  std::size_t LineCount() const { return line_starts_.size(); }
  // Writes the piece's statements on the listing channel and shows their
  // progress lines; a failure of a block shows the progress up to the line
  // whose statement filled it. Then raises what stopped the piece.
  void WriteOut(ChannelTable& channels, Console& console);
  // Writes the piece as WriteOut does, but once a break is taken (the
  // console is asked here, and break_taken keeps the answer for the pieces
  // after) only the statements of its first line, where it has one, as a
  // break after that line leaves them: false then.
  bool WriteOutUnlessBroken(ChannelTable& channels, Console& console, bool& break_taken);

 private:
  // Only the statements of its first lines, as a break after the last of
  // them leaves them.
  void WriteOutLines(ChannelTable& channels, Console& console, std::size_t lines);
  // The bytes up to end, in the blocks the statements would have filled.
  void WriteBytes(ChannelTable& channels, Console& console, std::size_t end);
  // The progress lines of the first lines.
  void ShowProgress(Console& console, std::size_t lines) const;
  // How many lines' statements begin at or before the byte.
  std::size_t LinesBeganBy(std::size_t byte) const;

  ListingBuffer buffer_;
  std::string_view bytes_;  // what the buffer holds once the piece ends
  std::vector<std::uint32_t> line_starts_;
  std::size_t lines_end_ = 0;  // where the statements after the last line begin
  std::string progress_lines_;
  ProgressText progress_;
  float first_count_ = 0;  // the line count before the piece's first line
  bool keeps_every_progress_line_ = false;
  std::exception_ptr failure_;
};

}  // namespace tav
