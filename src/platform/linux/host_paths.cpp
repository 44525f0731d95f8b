// Host paths of DOS paths: drive C: is the host's root directory.
#include "platform/linux/host_paths.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/dos_names.h"
#include "platform/linux/short_aliases.h"

namespace tav {
namespace {

constexpr std::string_view kHostSeparators = "/";

// How well a host name fits a DOS name, best first. Only the first three
// stand for a name that is written.
enum class MatchRank : std::uint8_t { Spelled, OtherCase, Alias, Folded, None };

MatchRank RankOf(const std::string& host_name, const std::string& dos_name, std::string_view spelling,
                 const std::map<std::string, std::string>& aliases, EntryUse use) {
  if (host_name == spelling) return MatchRank::Spelled;
  if (UpperCaseAscii(host_name) == UpperCaseAscii(spelling)) return MatchRank::OtherCase;
  auto alias = aliases.find(host_name);
  if (alias != aliases.end() && alias->second == dos_name) return MatchRank::Alias;
  if (use == EntryUse::Reading && DosFormOfHostName(host_name) == dos_name) return MatchRank::Folded;
  return MatchRank::None;
}

// The best of a folder's entries for a DOS name; aliases are worked out only
// for a name that could be one.
Condition BestEntry(const std::vector<std::string>& names, std::string_view dos_name, std::string_view spelling,
                    EntryUse use, std::string& host_name) {
  std::string dos_upper = UpperCaseAscii(dos_name);
  std::map<std::string, std::string> aliases;
  if (dos_upper.find('~') != std::string::npos) aliases = ShortAliases(names);
  MatchRank best = MatchRank::None;
  for (const std::string& name : names) {
    MatchRank rank = RankOf(name, dos_upper, spelling, aliases, use);
    if (rank < best || (rank == best && rank != MatchRank::None && name < host_name)) {
      best = rank;
      host_name = name;
    }
  }
  return best != MatchRank::None ? Condition::Ok : Condition::FileNotFound;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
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

// The entry of a folder that a DOS component names, given the spelling it
// was typed in: the spelling itself when it is there, else the best of the
// folder's entries. FileNotFound when none matches.
Condition FindHostEntry(const HostFolder& folder, std::string_view dos_name, const std::string& spelling,
                        EntryUse use, std::string& host_name) {
  if (folder.Has(spelling) == Condition::Ok) {
    host_name = spelling;
    return Condition::Ok;
  }
  std::vector<std::string> names;
  Condition listed = folder.List(names);
  if (listed == Condition::AccessDenied) return EntryByCase(folder, spelling, host_name);
  if (listed != Condition::Ok) return listed;
  return BestEntry(names, dos_name, spelling, use, host_name);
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
Condition StartOfWalk(const std::vector<std::string>& folders, HostFolder& folder, std::size_t& shared) {
  std::string working;
  std::vector<std::string> working_folders;
  if (HostWorkingDirectory(working)) working_folders = SplitComponents(DosFormOfHostDirectory(working), kDosPathSeparators);
  shared = 0;
  while (shared < working_folders.size() && shared < folders.size() &&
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

Condition WalkFolders(const DosFileName& name, const std::vector<std::string>& folders, HostFolder& folder) {
  std::size_t first = 0;
  Condition condition = StartOfWalk(folders, folder, first);
  for (std::size_t i = first; condition == Condition::Ok && i < folders.size(); ++i) {
    std::string host_name;
    condition = FindHostEntry(folder, folders[i], FolderSpelling(name, folders, i), EntryUse::Reading, host_name);
    if (condition == Condition::Ok) condition = folder.Enter(host_name);
  }
  return condition == Condition::FileNotFound ? Condition::PathNotFound : condition;
}

}  // namespace

bool HostWorkingDirectory(std::string& directory) {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
  directory = buffer.data();
  return true;
}

std::string DosFormOfHostName(std::string_view host_name) {
  std::string upper = UpperCaseAscii(host_name);
  std::string folded;
  return FoldComponent(upper, folded) ? folded : upper;
}

std::string DosFormOfHostDirectory(std::string_view host_directory) {
  std::string dos;
  for (const std::string& name : SplitComponents(host_directory, kHostSeparators)) {
    if (!dos.empty()) dos += '\\';
    dos += DosFormOfHostName(name);
  }
  return dos;
}

Condition LocateHostEntry(const DosFileName& name, EntryUse use, HostLocation& location, std::string& host_name) {
  std::string_view dos_path = name.dos_path;
  if (dos_path.size() < 2 || UpperCaseAscii(dos_path.substr(0, 2)) != "C:") return Condition::PathNotFound;
  std::vector<std::string> folders = SplitComponents(dos_path.substr(2), kDosPathSeparators);
  if (folders.empty()) return Condition::AccessDenied;
  std::string dos_name = folders.back();
  folders.pop_back();
  Condition condition = WalkFolders(name, folders, location.folder);
  if (condition != Condition::Ok) return condition;
  location.spelling = SpellingOf(name.typed_name, dos_name);
  return FindHostEntry(location.folder, dos_name, location.spelling, use, host_name);
}

}  // namespace tav
