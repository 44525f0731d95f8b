// The subroutine index: which lines open a SUB or FUNCTION definition, the
// page each is printed on, and the index page at the end of the listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channels/print_statement.h"
#include "job/listing_page.h"

namespace tav {

// The rows the table holds from the start; it grows past them, so that
// every definition is indexed.
constexpr std::size_t kIndexCapacity = 400;

struct IndexEntry {
  std::string definition_text;  // exactly kIndexTextWidth characters
  std::int16_t start_page = 0;
};

// Whether a line of at least three bytes is a definition line.
bool HoldsDefinitionWords(std::string_view line);

// "FUNCTION" or "SUB" anywhere in the line, and none of "DECLARE", "EXIT",
// "END" and "GO": byte for byte, case-sensitive, inside longer words too.
// Asked of every line, so a line shorter than "SUB" is turned away here,
// inline, before any byte of it is looked at.
inline bool IsDefinitionLine(std::string_view line) {
  constexpr std::size_t kShortestOpeningWord = 3;  // "SUB"
  return line.size() >= kShortestOpeningWord && HoldsDefinitionWords(line);
}

class IndexTable {
 public:
  IndexTable() { entries_.reserve(kIndexCapacity); }
  // A table of the rows of a part of the listing, which holds no room ahead.
  struct ForPart {};
  explicit IndexTable(ForPart) {}

  // Files a definition line with the page it is printed on; raises 6
  // (overflow) when the page number does not fit 16 bits.
  void RecordDefinition(std::string_view line, float page_number);
  // Files the rows of a table filed for the lines after this one's, in
  // their order.
  void Append(IndexTable&& later);
  // The title line with the source name, an empty line, the heading, a
  // line of one blank, and one line for every definition, the channel told
  // of each entry before its line.
  void WriteIndexPage(const ChannelOutput& listing, const std::string& source_name) const;

  const std::vector<IndexEntry>& entries() const { return entries_; }

 private:
  std::vector<IndexEntry> entries_;
};

// One index line without its body margin: the page text from position 1 of
// a field of blanks and the definition text from kIndexTextPosition; a page
// of five digits moves the text one position on.
std::string IndexLineField(const IndexEntry& entry);

}  // namespace tav
