// Fuzz target: NormalizePath on any name, from a short and from a deep
// current directory.
//
// A name normalises or is refused with 64 or 68. A normal path is on drive C,
// upper case, holds only characters a typed name may hold, is at most 129
// characters long (plus what the current directory has beyond the 64 it is
// counted as), and normalises to itself when it fits in 129. The typed
// folders fold to the last folders of the path. The name, as a host name,
// folds in place to the DOS names its fold gives, and to no other.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "channels/failure.h"
#include "channels/normalize_path.h"
#include "fuzz_check.h"
#include "names/dos_names.h"
#include "text/ascii_case.h"
#include "support/memory_platform.h"

namespace {

using tav::fuzz::Check;

constexpr std::size_t kMaxPathLength = 129;
constexpr std::size_t kCountedDirectoryLength = 64;
constexpr std::string_view kForbidden = "\"+,:;<=>[]|*?";
constexpr const char* kDirectories[] = {
    "WORK",
    "WORK\\PROJECTS\\TAVELORN\\SOURCES\\LISTINGS\\ARCHIVE\\JANUARY\\FIRST\\DRAFTS\\OLD",
};

bool TypeableCharacters(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || kForbidden.find(c) != std::string_view::npos;
  });
}

void CheckName(const std::string& name, const std::string& directory) {
  tav::test::MemoryPlatform platform;
  platform.SetCurrentDirectory(directory);
  tav::DosFileName result;
  try {
    result = tav::NormalizePath(name, platform);
  } catch (const tav::Failure& failure) {
    Check(failure.code == tav::ErrorCode::BadFileName || failure.code == tav::ErrorCode::DeviceUnavailable,
          "a refused name gets 64 or 68");
    return;
  }
  const std::string& path = result.dos_path;
  Check(path.starts_with("C:\\"), "the path starts with its drive and root");
  Check(std::none_of(path.begin(), path.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
        "the path is upper case");
  Check(TypeableCharacters(std::string_view(path).substr(2)), "the path holds only typeable characters");
  std::size_t excess = directory.size() > kCountedDirectoryLength ? directory.size() - kCountedDirectoryLength : 0;
  Check(path.size() <= kMaxPathLength + excess, "the path is at most 129 characters long");
  std::vector<std::string> folders = tav::SplitComponents(path.substr(2), "\\");
  if (!folders.empty()) folders.pop_back();
  const std::vector<std::string>& typed = result.typed_folders;
  Check(typed.size() <= folders.size(), "the typed folders are folders of the path");
  for (std::size_t i = 0; i < typed.size() && typed.size() <= folders.size(); ++i) {
    std::string folded;
    Check(tav::FoldComponent(tav::UpperCaseAscii(typed[i]), folded) &&
              folded == folders[folders.size() - typed.size() + i],
          "each typed folder folds to its folder of the path");
  }
  if (path.size() <= kMaxPathLength) {
    Check(tav::NormalizePath(path, platform).dos_path == path, "a normal path normalises to itself");
  }
}

// The first half of the bytes as a host name, the rest as a DOS name.
void CheckFoldInPlace(std::string_view bytes) {
  const std::string_view host_name = bytes.substr(0, bytes.size() / 2);
  std::string folded;
  const bool folds = tav::FoldComponent(tav::UpperCaseAscii(host_name), folded);
  Check(!folds || tav::FoldsTo(host_name, folded), "a host name folds in place to its fold");
  const std::string other = tav::UpperCaseAscii(bytes.substr(bytes.size() / 2));
  Check(tav::FoldsTo(host_name, other) == (folds && folded == other), "and to nothing else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = tav::fuzz::Bytes(data, size);
  for (const char* directory : kDirectories) CheckName(name, directory);
  CheckFoldInPlace(name);
  return 0;
}
