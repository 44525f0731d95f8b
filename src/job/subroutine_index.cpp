// The subroutine index: which lines open a SUB or FUNCTION definition, the
// page each is printed on, and the index page at the end of the listing.
#include "job/subroutine_index.h"

#include <iterator>
#include <limits>

#include "text/byte_scan.h"
#include "channels/failure.h"
#include "channels/number_text.h"
#include "channels/print_statement.h"

namespace tav {
namespace {

constexpr float kLargestPage = std::numeric_limits<std::int16_t>::max();

// The bytes that can begin one of the words: D, E, F and G (0x44 to 0x47),
// and S.
constexpr auto kStartsWord = [](ByteChunk bytes) { return ((bytes & 0xFC) == 0x44) | (bytes == 'S'); };
// The middle letter of "SUB" and of "FUN".
constexpr auto kIsU = [](ByteChunk bytes) { return bytes == 'U'; };

// Writes text over the field from position (counted from 1), never past the
// field's end.
void WriteOver(std::string& field, std::size_t position, std::string_view text) {
  std::size_t start = position - 1;
  if (start >= field.size()) return;
  field.replace(start, std::min(text.size(), field.size() - start),
                text.substr(0, field.size() - start));
}

// The whole rule in one pass, from each byte that can begin a word to the
// next: an excluding word ends the test at once, an opening word is noted.
bool HoldsOpeningWordAndNoExcluding(std::string_view line) {
  bool opens = false;
  for (std::size_t at = 0; (at = FindFirst(line, at, kStartsWord)) < line.size(); ++at) {
    std::string_view rest = line.substr(at);
    switch (rest.front()) {
      case 'F':
        opens = opens || rest.starts_with("FUNCTION");
        break;
      case 'S':
        opens = opens || rest.starts_with("SUB");
        break;
      case 'D':
        if (rest.starts_with("DECLARE")) return false;
        break;
      case 'E':
        if (rest.starts_with("EXIT") || rest.starts_with("END")) return false;
        break;
      case 'G':
        if (rest.starts_with("GO")) return false;
        break;
    }
  }
  return opens;
}

}  // namespace

// Most lines hold neither "SUB" nor "FUN", and so neither opening word:
// most hold no "U" at all, which one test over the whole line finds, and a
// pass over the "U"s of the others rejects the rest. A "SUB" that ends
// "GOSUB" rejects the line too, since it holds "GO". Any other "SUB" or
// "FUN" leaves the answer to the whole rule.
bool HoldsDefinitionWords(std::string_view line) {
  if (!HoldsAny(line, kIsU)) return false;
  for (std::size_t u = 1; (u = FindFirst(line, u, kIsU)) + 1 < line.size(); ++u) {
    const char before = line[u - 1];
    const char after = line[u + 1];
    if (before == 'S' && after == 'B') {
      const bool ends_gosub = u >= 3 && line.substr(u - 3, 2) == "GO";
      return !ends_gosub && HoldsOpeningWordAndNoExcluding(line);
    }
    if (before == 'F' && after == 'N') return HoldsOpeningWordAndNoExcluding(line);
  }
  return false;
}

void IndexTable::RecordDefinition(std::string_view line, float page_number) {
  if (page_number > kLargestPage) RaiseError(ErrorCode::Overflow, Operation::Index);
  IndexEntry entry;
  entry.definition_text = std::string(line.substr(0, kIndexTextWidth));
  entry.definition_text.resize(kIndexTextWidth, ' ');
  entry.start_page = static_cast<std::int16_t>(page_number);
  entries_.push_back(std::move(entry));
}

std::string IndexLineField(const IndexEntry& entry) {
  std::string page = IntegerText(entry.start_page);
  std::string field(kIndexFieldWidth, ' ');
  WriteOver(field, 1, page);
  std::size_t text_position = std::max(kIndexTextPosition, page.size() + 1);
  if (text_position > kIndexTextPosition) field.resize(field.size() + text_position - kIndexTextPosition, ' ');
  WriteOver(field, text_position, entry.definition_text);
  return field;
}

void IndexTable::Append(IndexTable&& later) {
  entries_.insert(entries_.end(), std::make_move_iterator(later.entries_.begin()),
                  std::make_move_iterator(later.entries_.end()));
  later.entries_.clear();
}

void IndexTable::WriteIndexPage(const ChannelOutput& listing, const std::string& source_name) const {
  PrintStatement(listing).JumpToColumn(kIndexTitleColumn).Text(source_name).End();
  PrintStatement(listing).Text("").End();
  PrintStatement(listing).Text("Subroutine Index Listing").End();
  PrintStatement(listing).Text(" ").End();
  const std::size_t count = entries_.size();
  for (std::size_t k = 0; k < count; ++k) {
    const IndexEntry& entry = entries_[k];
    listing.Guarded([&] { listing.channel().IndexEntry(entry.definition_text, entry.start_page); });
    PrintStatement(listing).Text(kBodyMargin, IndexLineField(entry)).End();
  }
}

}  // namespace tav
