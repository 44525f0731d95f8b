// TempFolder: mkdtemp under /tmp, everything removed at the end.
#include "support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tav::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp replaces the X's in place, so this must be a writable array. On failure path_ stays
  // empty, which ok() reports.
  char pattern[] = "/tmp/tav-e2e-XXXXXX";
  if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  // With an error code, remove_all reports a file system error here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream(Path(relative), std::ios::binary) << bytes;
}

std::string TempFolder::Read(const std::string& relative) const {
  std::ifstream file(Path(relative), std::ios::binary);
  if (!file) return "<missing>";
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

bool TempFolder::Exists(const std::string& relative) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(Path(relative), ignored));
}

}  // namespace tav::test
