// NormalizePath: the one canonical DOS path of a file-system name.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tav {

// Builds the full path that is opened and compared: drive, current
// directory for a relative name, components upper case and folded to 8.3,
// "." and ".." resolved. Raises 68 for a drive that does not exist or whose
// current directory cannot be read, and 64 for a forbidden character, a
// wildcard, a component DOS cannot hold, a climb above the root, or a path
// longer than 129 characters. The typed name is the last component as typed,
// less a point that ends it (a name with no extension); the typed folders are
// the folders of the path that came from the name, as typed.
DosFileName NormalizePath(const std::string& name, FileSystem& files);

// A host path as the command line gives it, which names the host entry it
// spells. Its DOS path is the current drive and directory for a relative
// path, then its parts as given ("." left out, ".." kept, as the host walks
// it), so that two names of one host path compare equal. Raises 68 when
// the current directory cannot be read.
DosFileName HostPathName(const std::string& path, FileSystem& files);

}  // namespace tav
