// Host paths of DOS paths: drive C: is the host's root directory.
#include "platform/linux/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/dos_names.h"
#include "platform/linux/errno_conditions.h"

namespace tav {
namespace {

constexpr std::string_view kHostSeparators = "/";

constexpr int kNoMatch = 3;

// How well a host name fits a DOS name and its spelling: 0 for the
// spelling itself, 1 for the spelling in another letter case, 2 for a name
// that only folds to the DOS name, and kNoMatch otherwise. Only the first
// two stand for a name that is written.
int MatchRank(const std::string& host_name, std::string_view dos_name, std::string_view spelling,
              EntryUse use) {
  if (host_name == spelling) return 0;
  if (UpperCaseAscii(host_name) == UpperCaseAscii(spelling)) return 1;
  if (use == EntryUse::Reading && DosFormOfHostName(host_name) == UpperCaseAscii(dos_name)) return 2;
  return kNoMatch;
}

bool IsDirectory(const std::string& host_path) {
  struct stat status {};
  return stat(host_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Where the walk of a DOS path's directories starts: the working directory
// when the path begins with its DOS form, else the root.
std::size_t StartOfWalk(const std::vector<std::string>& directories, std::string& host_directory) {
  host_directory = "/";
  std::string working;
  if (!HostWorkingDirectory(working)) return 0;
  std::vector<std::string> prefix = SplitComponents(DosFormOfHostDirectory(working), kDosPathSeparators);
  if (prefix.empty() || prefix.size() > directories.size()) return 0;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (prefix[i] != UpperCaseAscii(directories[i])) return 0;
  }
  host_directory = working;
  return prefix.size();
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

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + '/' + name;
}

Condition FindHostEntry(const std::string& directory, std::string_view dos_name, std::string_view spelling,
                        EntryUse use, std::string& host_name) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.c_str()), closedir);
  if (!listing) {
    Condition condition = ConditionForErrno(errno, HostStep::Open);
    return condition == Condition::FileNotFound ? Condition::PathNotFound : condition;
  }
  int best_rank = kNoMatch;
  while (const dirent* entry = readdir(listing.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    int rank = MatchRank(name, dos_name, spelling, use);
    if (rank < best_rank || (rank == best_rank && rank < kNoMatch && name < host_name)) {
      best_rank = rank;
      host_name = name;
    }
  }
  return best_rank < kNoMatch ? Condition::Ok : Condition::FileNotFound;
}

Condition ResolveHostLocation(std::string_view dos_path, HostLocation& location) {
  if (dos_path.size() < 2 || UpperCaseAscii(dos_path.substr(0, 2)) != "C:") return Condition::PathNotFound;
  std::vector<std::string> components = SplitComponents(dos_path.substr(2), kDosPathSeparators);
  location.dos_name = components.empty() ? std::string() : components.back();
  if (!components.empty()) components.pop_back();
  for (std::size_t i = StartOfWalk(components, location.directory); i < components.size(); ++i) {
    std::string host_name;
    Condition found = FindHostEntry(location.directory, components[i], components[i], EntryUse::Reading, host_name);
    if (found == Condition::FileNotFound) return Condition::PathNotFound;
    if (found != Condition::Ok) return found;
    location.directory = JoinHostPath(location.directory, host_name);
    if (!IsDirectory(location.directory)) return Condition::PathNotFound;
  }
  return Condition::Ok;
}

std::string HostSpelling(const DosFileName& name, std::string_view dos_name) {
  return DosFormOfHostName(name.typed_name) == dos_name ? name.typed_name : std::string(dos_name);
}

Condition ResolveHostPath(const DosFileName& name, EntryUse use, std::string& host_path) {
  HostLocation location;
  Condition condition = ResolveHostLocation(name.dos_path, location);
  if (condition != Condition::Ok) return condition;
  if (location.dos_name.empty()) {
    host_path = location.directory;
    return Condition::Ok;
  }
  std::string host_name;
  condition = FindHostEntry(location.directory, location.dos_name, HostSpelling(name, location.dos_name), use,
                            host_name);
  if (condition == Condition::Ok) host_path = JoinHostPath(location.directory, host_name);
  return condition;
}

}  // namespace tav
