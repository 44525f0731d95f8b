// Host paths of DOS paths: drive C: is the host's root directory.
#include "platform/linux/names/host_paths.h"

#include <climits>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "names/dos_names.h"
#include "names/short_aliases.h"
#include "text/ascii_case.h"

namespace tav {
namespace {

constexpr std::string_view kHostSeparators = "/";

// How well a host name fits a DOS name, best first. Only the first three
// stand for a name that is written, or for a part of a host path as given.
enum class MatchRank : std::uint8_t { Spelled, OtherCase, Alias, Folded, None };

MatchRank WidestMatch(EntryUse use) { return use == EntryUse::Reading ? MatchRank::Folded : MatchRank::Alias; }

// Keeps the best of the entries it is shown for a DOS name and the spelling
// it was typed in, up to the widest match allowed; among equals, the first
// in byte order. Each name is compared where it lies.
class BestEntry {
 public:
  BestEntry(std::string_view dos_name, std::string_view spelling, MatchRank widest)
      : dos_name_(UpperCaseAscii(dos_name)), spelling_(spelling), widest_(widest) {}

  bool MayBeAlias() const { return widest_ >= MatchRank::Alias && dos_name_.find('~') != std::string::npos; }

  const std::string& dos_name() const { return dos_name_; }
  void SetAliasOwner(std::optional<std::string> owner) { alias_owner_ = std::move(owner); }

  void Consider(std::string_view name) {
    MatchRank rank = RankOf(name);
    if (rank < best_ || (rank == best_ && rank != MatchRank::None && name < host_name_)) {
      best_ = rank;
      host_name_ = name;
    }
  }

  // host_name_ lies in the listing the entries came from.
  Condition Result(std::string& host_name) const {
    if (best_ == MatchRank::None) return Condition::FileNotFound;
    host_name = host_name_;
    return Condition::Ok;
  }

 private:
  MatchRank RankOf(std::string_view name) const {
    if (name == spelling_) return MatchRank::Spelled;
    if (EqualIgnoringAsciiCase(name, spelling_)) return MatchRank::OtherCase;
    if (alias_owner_ && name == *alias_owner_) return MatchRank::Alias;
    if (widest_ >= MatchRank::Folded && FoldsTo(name, dos_name_)) return MatchRank::Folded;
    return MatchRank::None;
  }

  std::string dos_name_;  // upper case
  std::string_view spelling_;
  MatchRank widest_;
  std::optional<std::string> alias_owner_;
  MatchRank best_ = MatchRank::None;
  std::string_view host_name_;
};

// The entry whose alias a DOS name is, if any. Only a name with a "~" can
// be one, so the strings made here are made for such names alone.
std::optional<std::string> AliasOwner(const std::vector<std::string_view>& names, const std::string& dos_name) {
  for (const auto& [name, alias] : ShortAliases(std::vector<std::string>(names.begin(), names.end()))) {
    if (alias == dos_name) return name;
  }
  return std::nullopt;
}

// Shows a folder's entries to the matcher; the aliases, which need all of
// them, are worked out only for a name that could be one.
Condition MatchEntries(const HostFolder& folder, BestEntry& best, std::string& host_name) {
  std::shared_ptr<const FolderListing> listing;
  Condition listed = folder.List(listing);
  if (listed != Condition::Ok) return listed;
  if (best.MayBeAlias()) best.SetAliasOwner(AliasOwner(listing->names(), best.dos_name()));
  for (std::string_view name : listing->names()) best.Consider(name);
  return best.Result(host_name);
}

// A folder that cannot be listed can only be asked for names: the spelling
// in upper case, then in lower case (the order in which a listing would
// prefer them).
Condition EntryByCase(const HostFolder& folder, const std::string& spelling, std::string& host_name) {
  Condition condition = Condition::FileNotFound;
  for (const std::string& variant : {UpperCaseAscii(spelling), LowerCaseAscii(spelling)}) {
    condition = folder.Has(variant);
    if (condition == Condition::Ok) {
      host_name = variant;
      break;
    }
  }
  return condition;
}

// The host takes no longer name of an entry.
constexpr std::size_t kLongestHostName = NAME_MAX;
// A name asked for costs the host about as much as this many entries of a
// listing (more where the name is not in its memory yet, less where it is),
// and an entry takes about this many bytes of the folder's size.
constexpr std::size_t kEntriesPerAsking = 32;
constexpr std::size_t kBytesPerEntry = 32;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the letters of a spelling are, and so its spellings in every letter
// case: 2 to the count of them.
std::vector<std::size_t> LetterPlaces(std::string_view spelling) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < spelling.size(); ++i) {
    if (IsAsciiLetter(spelling[i])) places.push_back(i);
  }
  return places;
}

// Whether asking the folder for each spelling of a name in another letter
// case costs less than reading a folder of its size.
bool AskingCostsLess(const HostFolder& folder, std::size_t letters) {
  constexpr std::size_t kMostLetters = 20;
  if (letters > kMostLetters) return false;
  return (std::size_t{1} << letters) * kEntriesPerAsking * kBytesPerEntry <= folder.SizeInBytes();
}

// The first in byte order of the entries that are the spelling in another
// letter case, found by asking for each: upper case sorts before lower
// case, and the first letter counts most, so the spellings are asked for
// in byte order and the first found is the one. FileNotFound when there is
// none; anything else when the host would not tell.
Condition EntryInOtherCase(const HostFolder& folder, const std::string& spelling,
                           const std::vector<std::size_t>& letters, std::string& host_name) {
  const std::size_t count = letters.size();
  std::string variant = spelling;
  for (std::size_t lower = 0; lower < (std::size_t{1} << count); ++lower) {
    for (std::size_t k = 0; k < count; ++k) {
      constexpr char kLowerCaseBit = 0x20;
      char& letter = variant[letters[k]];
      const bool make_lower = (lower >> (count - 1 - k)) & 1;
      letter = static_cast<char>(make_lower ? letter | kLowerCaseBit : letter & ~kLowerCaseBit);
    }
    if (variant == spelling) continue;
    Condition condition = folder.Has(variant);
    if (condition == Condition::Ok) host_name = variant;
    if (condition != Condition::FileNotFound) return condition;
  }
  return Condition::FileNotFound;
}

// The entry of a folder that a DOS component names, given the spelling it
// was typed in: the spelling itself when it is there, else the best of the
// folder's entries. In a large folder the spelling in another letter case
// is asked for first, which answers as a listing would, without reading
// the folder, when it is there or when nothing else may match.
// FileNotFound when none matches, NameTooLong when none does and the
// spelling is longer than a host name.
Condition FindHostEntry(const HostFolder& folder, std::string_view dos_name, const std::string& spelling,
                        MatchRank widest, std::string& host_name) {
  if (folder.Has(spelling) == Condition::Ok) {
    host_name = spelling;
    return Condition::Ok;
  }
  BestEntry best(dos_name, spelling, widest);
  const bool too_long = spelling.size() > kLongestHostName;
  const std::vector<std::size_t> letters = LetterPlaces(spelling);
  if (folder.Listable() && !too_long && AskingCostsLess(folder, letters.size())) {
    Condition asked = EntryInOtherCase(folder, spelling, letters, host_name);
    const bool only_other_case = widest == MatchRank::Alias && !best.MayBeAlias();
    if (asked == Condition::Ok || (asked == Condition::FileNotFound && only_other_case)) return asked;
  }
  Condition found = MatchEntries(folder, best, host_name);
  if (found == Condition::AccessDenied) found = EntryByCase(folder, spelling, host_name);
  return found == Condition::FileNotFound && too_long ? Condition::NameTooLong : found;
}

// The host spelling of a component: as typed, or the DOS name itself when
// the typed text does not fold to it (".." typed, say).
std::string SpellingOf(const std::string& typed, const std::string& dos_name) {
  return DosFormOfHostName(typed) == UpperCaseAscii(dos_name) ? typed : dos_name;
}

// The spelling of folder i of a name's folders: the typed folders are the
// last ones.
std::string FolderSpelling(const DosFileName& name, const std::vector<std::string>& folders, std::size_t i) {
  std::size_t from_end = folders.size() - i;
  if (from_end > name.typed_folders.size()) return folders[i];
  return SpellingOf(name.typed_folders[name.typed_folders.size() - from_end], folders[i]);
}

// Where the walk of a DOS path's folders starts: at the working directory's
// ancestor or itself that the path's first folders are the DOS form of,
// reached by climbing from the working directory, so that the host path of
// the working directory is never needed and a sibling that folds alike is
// never taken for it; at the root when the path shares no folder with it.
// Only the folders that came from the working directory are climbed; a
// folder the user typed is always looked up by its name, so a typed folder
// that merely folds like the working directory is not taken for it, and a
// full path never reads the working directory at all.
Condition StartOfWalk(const DosFileName& name, const std::vector<std::string>& folders, WorkingDirectory& working,
                      HostFolder& folder, std::size_t& shared) {
  const std::size_t untyped = folders.size() - std::min(folders.size(), name.typed_folders.size());
  const std::vector<std::string> none;
  const std::vector<std::string>& working_folders = untyped > 0 && working.Read() ? working.DosFolders() : none;
  shared = 0;
  while (shared < working_folders.size() && shared < untyped &&
         working_folders[shared] == UpperCaseAscii(folders[shared])) {
    ++shared;
  }
  if (shared == 0) return folder.Open("/");
  Condition condition = folder.Open(".");
  for (std::size_t level = working_folders.size(); condition == Condition::Ok && level > shared; --level) {
    condition = folder.Enter("..");
  }
  return condition;
}

// Each folder is matched as the last component is for the same use: written,
// a folder that only folds alike is not that folder.
Condition WalkFolders(const DosFileName& name, const std::vector<std::string>& folders, EntryUse use,
                      WorkingDirectory& working, HostFolder& folder) {
  std::size_t first = 0;
  Condition condition = StartOfWalk(name, folders, working, folder, first);
  for (std::size_t i = first; condition == Condition::Ok && i < folders.size(); ++i) {
    std::string host_name;
    condition = FindHostEntry(folder, folders[i], FolderSpelling(name, folders, i), WidestMatch(use), host_name);
    if (condition == Condition::Ok) condition = folder.Enter(host_name);
  }
  return condition == Condition::FileNotFound ? Condition::PathNotFound : condition;
}

// The entry of a folder that a part of a host path names: the entry of that
// very name, else the first in byte order of those equal to it but for
// letter case, else the one it is the short alias of.
Condition FindGivenEntry(const HostFolder& folder, const std::string& part, std::string& host_name) {
  return FindHostEntry(folder, part, part, MatchRank::Alias, host_name);
}

// Each part of a host path as given names its entry as FindGivenEntry
// finds it; "." and ".." are the host's own. A path that ends in '/' names
// a folder, so its last part keeps the '/'.
Condition LocateGivenHostPath(const std::string& host_path, HostLocation& location, std::string& host_name) {
  std::vector<std::string> parts = SplitComponents(host_path, kHostSeparators);
  if (parts.empty()) return Condition::AccessDenied;  // the root folder itself
  location.spelling = parts.back() + (host_path.ends_with('/') ? "/" : "");
  parts.pop_back();
  Condition condition = location.folder.Open(host_path.starts_with('/') ? "/" : ".");
  for (std::size_t i = 0; condition == Condition::Ok && i < parts.size(); ++i) {
    std::string folder_name = parts[i];
    if (folder_name != "." && folder_name != "..") {
      condition = FindGivenEntry(location.folder, parts[i], folder_name);
    }
    if (condition == Condition::Ok) condition = location.folder.Enter(folder_name);
  }
  if (condition != Condition::Ok) return condition == Condition::FileNotFound ? Condition::PathNotFound : condition;
  return FindGivenEntry(location.folder, location.spelling, host_name);
}

// The process's working directory as a host path; false when it cannot be
// read.
bool HostWorkingDirectory(std::string& directory) {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
  directory = buffer.data();
  return true;
}

}  // namespace

bool WorkingDirectory::Read() {
  std::string host_path;
  if (!HostWorkingDirectory(host_path)) return false;
  if (!folded_ || host_path != host_path_) {
    dos_path_ = DosFormOfHostDirectory(host_path);
    dos_folders_ = DosFoldersOfHostDirectory(host_path);
    host_path_ = std::move(host_path);
    folded_ = true;
  }
  return true;
}

Condition LocateHostEntry(const DosFileName& name, EntryUse use, WorkingDirectory& working, HostLocation& location,
                          std::string& host_name) {
  if (!name.host_path.empty()) return LocateGivenHostPath(name.host_path, location, host_name);
  std::string_view dos_path = name.dos_path;
  if (dos_path.size() < 2 || UpperCaseAscii(dos_path.substr(0, 2)) != "C:") return Condition::PathNotFound;
  std::vector<std::string> folders = SplitComponents(dos_path.substr(2), kDosPathSeparators);
  if (folders.empty()) return Condition::AccessDenied;
  std::string dos_name = folders.back();
  folders.pop_back();
  Condition condition = WalkFolders(name, folders, use, working, location.folder);
  if (condition != Condition::Ok) return condition;
  location.spelling = SpellingOf(name.typed_name, dos_name);
  return FindHostEntry(location.folder, dos_name, location.spelling, WidestMatch(use), host_name);
}

}  // namespace tav
