// File-system names for tests that call the platform directly.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tav::test {

// The name of a DOS path typed just as it stands: the typed name is its last
// component.
inline DosFileName TypedAs(const std::string& dos_path) {
  std::size_t separator = dos_path.find_last_of("\\/");
  return {dos_path, separator == std::string::npos ? dos_path : dos_path.substr(separator + 1)};
}

}  // namespace tav::test
