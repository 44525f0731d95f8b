// Listings made into PDF documents for the tests and the PDF driver.
#include "support/pdf_listing.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>


namespace tav::test {
namespace {

// Finds the subroutine index in a listing's bytes and replays those bytes into a PdfDocument, with
// the calls that mark the index between them. FindPortIndex works out the offsets; IndexPages
// reads page numbers at them, and FeedListing cuts the bytes there and sends each cut through
// WriteInPieces. The sinks take bytes through Take, whose result tells whether all of them were
// kept.
constexpr std::string_view kIndexHead = "\r\nSubroutine Index Listing\r\n \r\n";
constexpr std::string_view kFormFeedLine = "\f\r\n";
// "  ", the page text and the definition text in a field of 76, CR LF.
constexpr std::size_t kEntryLength = 80;
constexpr std::size_t kPageTextLength = 5;
// The blanks, page text and definition text fill bytes 0 to 76 of an entry; byte 77 pads the
// field, and CR LF stands at 78 and 79.
constexpr std::size_t kDefinitionTextLength = 70;
constexpr std::size_t kPieceSize = 64 * 1024;

void WriteInPieces(PdfDocument& document, std::string_view bytes,
                   const std::function<void(std::string_view)>& given) {
  while (!bytes.empty()) {
    // substr stops at the end, so 150000 bytes go as 65536, 65536 and 18928.
    const std::string_view piece = bytes.substr(0, kPieceSize);
    document.Write(piece);
    if (given) given(piece);
    bytes.remove_prefix(piece.size());
  }
}

}  // namespace

std::optional<PortIndex> FindPortIndex(std::string_view port_bytes) {
  // No definition text holds a CR, so the last heading is the index's.
  const std::size_t head = port_bytes.rfind(kIndexHead);
  if (head == std::string_view::npos) return std::nullopt;
  // The limit applies to where the match starts, so a form feed right before the heading counts
  // even though it shares the heading's first CR LF.
  const std::size_t form_feed = port_bytes.rfind(kFormFeedLine, head);
  if (form_feed == std::string_view::npos) return std::nullopt;
  PortIndex index;
  index.page_begins = form_feed + kFormFeedLine.size();
  index.first_entry = head + kIndexHead.size();
  // The division drops a partial entry: 270 bytes after the heading give 3 entries, and
  // FeedListing writes the other 30 as its tail.
  index.entries = (port_bytes.size() - index.first_entry) / kEntryLength;
  return index;
}

std::vector<int> IndexPages(std::string_view listing) {
  std::vector<int> pages;
  const std::optional<PortIndex> index = FindPortIndex(listing);
  for (std::size_t k = 0; index && k < index->entries; ++k) {
    // The copy gives atoi the terminating null that a view lacks; atoi skips leading blanks, so "
    // 12" gives 12.
    const std::string page_text(listing.substr(index->first_entry + k * kEntryLength + 2, kPageTextLength));
    pages.push_back(std::atoi(page_text.c_str()));
  }
  return pages;
}

void FeedListing(PdfDocument& document, std::string_view port_bytes, const ListedSource& source,
                 const std::function<void(std::string_view)>& given) {
  document.ListingBegins(source);
  const std::optional<PortIndex> index = FindPortIndex(port_bytes);
  if (!index) {
    WriteInPieces(document, port_bytes, given);
    document.ListingEnds();
    return;
  }
  WriteInPieces(document, port_bytes.substr(0, index->page_begins), given);
  document.IndexPageBegins();
  WriteInPieces(document, port_bytes.substr(index->page_begins, index->first_entry - index->page_begins), given);
  for (std::size_t k = 0; k < index->entries; ++k) {
    const std::string_view entry = port_bytes.substr(index->first_entry + k * kEntryLength, kEntryLength);
    const std::string page_text(entry.substr(2, kPageTextLength));
    document.IndexEntry(entry.substr(2 + kPageTextLength, kDefinitionTextLength), std::atoi(page_text.c_str()));
    WriteInPieces(document, entry, given);
  }
  WriteInPieces(document, port_bytes.substr(index->first_entry + index->entries * kEntryLength), given);
  document.ListingEnds();
}

bool StringSink::Take(std::string_view bytes) {
  if (failed_) {
    ++takes_after_failure_;
    return false;
  }
  // Cannot wrap, since bytes_ never grows past fail_after_. With a limit of 10 and 8 held, a piece
  // of 5 leaves 2 bytes and fails; a piece of 2 fits exactly and succeeds.
  const std::size_t room = fail_after_ - bytes_.size();
  bytes_.append(bytes.substr(0, room));
  failed_ = bytes.size() > room;
  return !failed_;
}

bool DescriptorSink::Take(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could repeat without progress.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tav::test
