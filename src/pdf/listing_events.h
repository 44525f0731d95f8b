// What a listing tells its destination beside its bytes: where a listing
// and its index page begin, the index's entries, where a listing ends. The
// job gives every destination these calls in step with the bytes it
// writes; a destination that has no use for them lets them pass.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The source of a listing, as the user sees it named.
struct ListedSource {
  std::string name;
  // The source's modification time in local time; none for a source
  // without one, such as standard input.
  std::optional<std::tm> modified = std::nullopt;
};

class ListingEvents {
 public:
  virtual ~ListingEvents() = default;

  // Before the listing's first byte.
  virtual void ListingBegins(const ListedSource&) {}
  // After the form-feed line that closes the listing's last page, before
  // the index page's first line.
  virtual void IndexPageBegins() {}
  // Before the index line of one definition: its text as the index holds
  // it (the first 70 characters of the line, padded with blanks) and the
  // listing page it starts on.
  virtual void IndexEntry(std::string_view /*definition_text*/, int /*page*/) {}
  // After the listing's last byte.
  virtual void ListingEnds() {}
};

}  // namespace tav
