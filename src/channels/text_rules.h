// The rules a source's lines are read by beside the DOS rules that every
// source keeps (CR or CR LF ends a line, NUL is dropped, a disk file ends at
// its first byte 26), for a source named on the command line.
#pragma once

namespace tav {

struct TextRules {
  // A source whose first line-end byte (its first CR or LF) is an LF is read
  // as if every LF without a CR right before it were CR LF: every LF then
  // ends a line, as in the same file converted to CR LF line ends. Any other
  // source keeps the DOS rule, an LF inside a line is data.
  bool line_feed_ends_lines = false;
  // A tab becomes the blanks up to the next multiple of this many columns,
  // every other byte counting one column; 0 keeps tabs as they are.
  int tab_stops = 0;
  // With line_feed_ends_lines: the first line end is known to be an LF,
  // met before the bytes read, so that every LF ends a line from the first.
  bool line_feed_ends_from_start = false;
};

}  // namespace tav
