// NormalizePath: the one canonical DOS path of a file-system name.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tav {

struct NormalizedPath {
  std::string path;        // such as "C:\WORK\PROG.BAS"
  std::string typed_name;  // the last component as typed, for creating the file
};

// Builds the full path that is opened and compared: drive, current
// directory for a relative name, components upper case and folded to 8.3,
// "." and ".." resolved. Raises 68 for a drive that does not exist or whose
// current directory cannot be read, and 64 for a forbidden character, a
// wildcard, a component DOS cannot hold, a climb above the root, or a path
// longer than 129 characters.
NormalizedPath NormalizePath(const std::string& name, Platform& platform);

}  // namespace tav
