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

// A name from the command line, with the text the shell gave for it: the
// DOS rules come first, and what they take means what it always does; a
// name they refuse as a bad file name (64) is the host path as given, which
// names the host entry it spells. Its DOS path is the current drive and
// directory for a relative path, then its parts as given, so that two names
// of one host path compare equal.
DosFileName NormalizeGivenName(const std::string& name, const std::string& given, FileSystem& files);

}  // namespace tav
