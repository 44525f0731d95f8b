// Host paths of DOS paths: drive C: is the host's root directory.
//
// A DOS component names the host directory entry whose name, upper-cased
// and folded to 8.3, equals it, so "prog.bas", "Prog.Bas" and "PROG.BAS" all
// reach the host file "prog.bas" and a long host name is reached when typed
// in full; a long name also answers to its short alias ("my_long_program.bas"
// to MY_LON~1.BAS). A path is walked folder by folder, each held open, so
// that no host path is ever longer than one name. The folders that came
// from the working directory are reached by climbing from the real working
// directory (whatever its host names look like, however long its host path);
// a path typed in full starts at the root. The folders typed are matched by
// the rule of the last component's use. The name as typed is tried first, so
// a folder that may be passed but not read still gives the entries whose
// names are typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/linux/names/host_folder.h"

namespace tav {

// The process's working directory as DOS paths see it, folded again only
// when the directory is another, so that a run that opens many names folds
// it once.
class WorkingDirectory {
 public:
  // Reads where the process works; false when that cannot be read (it was
  // deleted, say).
  bool Read();
  // Of the directory last read: its DOS form without the drive
  // ("WORK\SUB"), and its folders from the root.
  const std::string& DosPath() const { return dos_path_; }
  const std::vector<std::string>& DosFolders() const { return dos_folders_; }

 private:
  std::string host_path_;
  bool folded_ = false;
  std::string dos_path_;
  std::vector<std::string> dos_folders_;
};

// Read, a DOS name stands for every host entry that folds to it or that it
// is the alias of; written, only for the entry spelled as typed, that
// spelling in another letter case, or the entry it is the alias of, so that a
// new file never overwrites another one that merely folds alike. The same
// holds for each typed folder on the way.
enum class EntryUse : std::uint8_t { Reading, Writing };

// Where the last component of a full DOS path ("C:\WORK\PROG.BAS") lies on
// the host.
struct HostLocation {
  HostFolder folder;     // the folder that holds it
  std::string spelling;  // as typed, or the DOS name when the typed text does not fold to it
};

// Finds the host entry that a file-system name stands for. When several
// match, the one spelled byte for byte as typed wins, then the first in byte
// order of those equal but for case, then the one the name is the alias of,
// then the first in byte order of those that only fold to it. A host path
// as given is walked part by part instead, each the entry of that very name,
// else the first in byte order of those equal to it but for case, else the
// one it is the short alias of, for reading and writing alike. In a folder that cannot be listed only the
// typed spelling, all upper case and all lower case are tried. PathNotFound
// when a folder on the way is missing or is no folder, AccessDenied for the
// root folder itself, FileNotFound when only the entry is missing (location
// then tells where to create it).
// working: where the folders of a path that came from the working
// directory start.
Condition LocateHostEntry(const DosFileName& name, EntryUse use, WorkingDirectory& working, HostLocation& location,
                          std::string& host_name);

}  // namespace tav
