// NormalizePath: the one canonical DOS path of a file-system name.
#include "channels/normalize_path.h"

#include <string_view>
#include <vector>

#include "channels/failure.h"
#include "platform/dos_names.h"

namespace tav {
namespace {

constexpr std::size_t kMaxPathLength = 129;
// The most characters a current directory could have under MS-DOS; a longer
// host working directory counts as this many for the length limit.
constexpr std::size_t kMaxCurrentDirectoryLength = 64;

[[noreturn]] void BadName() { RaiseError(ErrorCode::BadFileName, Operation::Open); }

bool IsSeparator(char c) { return kDosPathSeparators.find(c) != std::string_view::npos; }

void CheckCharacters(std::string_view typed) {
  for (char c : typed) {
    if (IsForbiddenInDosName(c)) BadName();
  }
}

// The path so far: components, and how many at the front came from the
// current directory (they are counted at most 64 characters long); the
// components after those as they were typed.
struct PathStack {
  std::vector<std::string> components;
  std::size_t from_directory = 0;
  std::vector<std::string> typed;

  void Push(std::string component, std::string spelling) {
    components.push_back(std::move(component));
    typed.push_back(std::move(spelling));
  }
  void Pop() {
    if (components.empty()) BadName();  // above the root
    components.pop_back();
    if (from_directory > components.size()) {
      from_directory = components.size();
    } else {
      typed.pop_back();
    }
  }
};

// A point that ends a typed component goes, as it does in the DOS name, so
// that "out." is created as "out".
std::string_view WithoutFinalPoint(std::string_view component) {
  if (component.ends_with('.') && component != "." && component != "..") component.remove_suffix(1);
  return component;
}

void AddTypedComponent(PathStack& stack, const std::string& spelling) {
  if (spelling == ".") return;
  if (spelling == "..") {
    stack.Pop();
    return;
  }
  std::string folded;
  if (!FoldComponent(UpperCaseAscii(spelling), folded)) BadName();
  stack.Push(folded, std::string(WithoutFinalPoint(spelling)));
}

std::string JoinPath(char drive, const PathStack& stack, std::size_t& counted_length) {
  std::string path{drive, ':', '\\'};
  std::size_t directory_length = 0;
  for (std::size_t i = 0; i < stack.components.size(); ++i) {
    if (i > 0) path += '\\';
    path += stack.components[i];
    if (i < stack.from_directory) directory_length = path.size() - 3;
  }
  counted_length = path.size();
  if (directory_length > kMaxCurrentDirectoryLength) {
    counted_length -= directory_length - kMaxCurrentDirectoryLength;
  }
  return path;
}

// The components of the current directory of the drive, from the root;
// 68 when it cannot be read.
std::vector<std::string> CurrentDirectoryComponents(char drive, FileSystem& files) {
  std::string directory;
  if (files.CurrentDirectory(drive, directory) != Condition::Ok)
    RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);
  return SplitComponents(directory, kDosPathSeparators);
}

}  // namespace

// "." and empty parts say nothing; ".." stays, as the host walks it.
DosFileName HostPathName(const std::string& given, FileSystem& files) {
  constexpr std::string_view kHostSeparator = "/";
  const char drive = files.CurrentDrive();
  PathStack stack;
  if (!given.starts_with(kHostSeparator)) stack.components = CurrentDirectoryComponents(drive, files);
  std::string last;
  for (std::string& part : SplitComponents(given, kHostSeparator)) {
    if (part != ".") stack.components.push_back(last = std::move(part));
  }
  std::size_t counted_length = 0;
  return {JoinPath(drive, stack, counted_length), last, {}, given};
}

namespace {

std::string LastTypedComponent(std::string_view typed) {
  std::size_t i = typed.size();
  while (i > 0 && IsSeparator(typed[i - 1])) --i;
  std::size_t end = i;
  while (i > 0 && !IsSeparator(typed[i - 1])) --i;
  return std::string(WithoutFinalPoint(typed.substr(i, end - i)));
}

}  // namespace

DosFileName NormalizePath(const std::string& name, FileSystem& files) {
  std::string_view typed = name;
  char drive = files.CurrentDrive();
  if (typed.size() >= 2 && typed[1] == ':') {
    drive = UpperCaseAscii(typed.substr(0, 1))[0];
    typed.remove_prefix(2);
  }
  if (!files.DriveExists(drive)) RaiseError(ErrorCode::DeviceUnavailable, Operation::Open);

  PathStack stack;
  if (typed.empty() || !IsSeparator(typed.front())) {
    stack.components = CurrentDirectoryComponents(drive, files);
    stack.from_directory = stack.components.size();
  }
  CheckCharacters(typed);
  for (const std::string& spelling : SplitComponents(typed, kDosPathSeparators)) {
    AddTypedComponent(stack, spelling);
  }
  std::size_t counted_length = 0;
  if (!stack.typed.empty()) stack.typed.pop_back();  // the last component is no folder
  DosFileName result{JoinPath(drive, stack, counted_length), LastTypedComponent(typed), stack.typed};
  if (counted_length > kMaxPathLength) BadName();
  return result;
}

}  // namespace tav
