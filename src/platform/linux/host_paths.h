// Host paths of DOS paths: drive C: is the host's root directory.
//
// A DOS component names the host directory entry whose name, upper-cased
// and folded to 8.3, equals it, so "prog.bas", "Prog.Bas" and "PROG.BAS" all
// reach the host file "prog.bas" and a long host name is reached when typed
// in full. The working directory's own DOS form maps straight to the real
// working directory, whatever its host names look like.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tav {

// The process's working directory as a host path; false when it cannot be
// read (it was deleted, say).
bool HostWorkingDirectory(std::string& directory);

// The DOS form of one host name: upper case and folded to 8.3; a name that
// DOS cannot hold is only upper-cased.
std::string DosFormOfHostName(std::string_view host_name);

// The DOS form of an absolute host directory: "/home/ann" gives "HOME\ANN",
// "/" gives "".
std::string DosFormOfHostDirectory(std::string_view host_directory);

std::string JoinHostPath(const std::string& directory, const std::string& name);

// Read, a DOS name stands for every host entry that folds to it; written, only
// for the entry spelled as typed or that spelling in another letter case, so
// that a new file never overwrites another one that merely folds alike.
enum class EntryUse : std::uint8_t { Reading, Writing };

// The entry of a host directory that a DOS component names, given the
// spelling it was typed in. When several match, the one spelled byte for byte
// as typed wins, then the one equal but for case, then the first in byte
// order. FileNotFound when none matches.
Condition FindHostEntry(const std::string& directory, std::string_view dos_name, std::string_view spelling,
                        EntryUse use, std::string& host_name);

// The host spelling of the last component of a name: as typed, or the DOS
// name itself when the typed text does not fold to it (".." typed, say).
std::string HostSpelling(const DosFileName& name, std::string_view dos_name);

// Where a full DOS path ("C:\WORK\PROG.BAS") lies on the host: the host
// directory that holds its last component, and that component.
struct HostLocation {
  std::string directory;
  std::string dos_name;  // empty for the root itself
};

// PathNotFound when a directory on the way is missing or is not a directory.
Condition ResolveHostLocation(std::string_view dos_path, HostLocation& location);

// The host path of a file-system name; FileNotFound when only its last
// component is missing.
Condition ResolveHostPath(const DosFileName& name, EntryUse use, std::string& host_path);

}  // namespace tav
