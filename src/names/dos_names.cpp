// The DOS name rules.
#include "names/dos_names.h"

#include <array>

#include "text/ascii_case.h"

namespace tav {

namespace {

// Walks the 8.3 fold of a component, giving each character of the folded
// form to emit (which returns whether to go on) as soon as it is known; a
// point is given only once a character of the extension follows it. False
// when DOS cannot hold the component or emit stopped the walk.
template <typename Emit>
bool FoldEach(std::string_view component, Emit emit) {
  if (!component.empty() && component.front() == '.') return false;
  std::size_t name_length = 0;
  std::size_t extension_length = 0;
  bool in_extension = false;
  for (char c : component) {
    if (c == '.') {
      if (in_extension) return false;
      in_extension = true;
      continue;
    }
    if (!in_extension && name_length == 8) in_extension = true;
    if (!in_extension) {
      ++name_length;
      if (!emit(c)) return false;
    } else if (extension_length++ < 3) {
      if ((extension_length == 1 && !emit('.')) || !emit(c)) return false;
    }
  }
  return true;
}

}  // namespace

bool FoldComponent(std::string_view component, std::string& folded) {
  folded.clear();
  return FoldEach(component, [&folded](char c) {
    folded.push_back(c);
    return true;
  });
}

bool FoldsTo(std::string_view host_name, std::string_view dos_name) {
  std::size_t matched = 0;
  const bool whole = FoldEach(host_name, [&](char c) {
    return matched < dos_name.size() && UpperCaseOf(c) == dos_name[matched++];
  });
  return whole && matched == dos_name.size();
}

bool IsForbiddenInDosName(char c) {
  constexpr std::string_view kForbidden = "\"+,:;<=>[]|*?";
  return static_cast<unsigned char>(c) < 32 || kForbidden.find(c) != std::string_view::npos;
}

std::vector<std::string> SplitComponents(std::string_view path, std::string_view separators) {
  std::vector<std::string> components;
  std::string current;
  for (char c : path) {
    if (separators.find(c) != std::string_view::npos) {
      if (!current.empty()) components.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) components.push_back(current);
  return components;
}

bool ReservedDeviceName(std::string_view dos_path, std::string& device) {
  static constexpr std::array<std::string_view, 11> kReserved = {
      "CON", "PRN", "AUX", "NUL", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
  std::size_t slash = dos_path.find_last_of("\\/");
  std::string_view last = slash == std::string_view::npos ? dos_path : dos_path.substr(slash + 1);
  if (last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  std::string base = UpperCaseAscii(last.substr(0, last.find('.')));
  for (std::string_view name : kReserved) {
    if (base == name) {
      device = base;
      return true;
    }
  }
  return false;
}

std::string DosFormOfHostName(std::string_view host_name) {
  std::string upper = UpperCaseAscii(host_name);
  std::string folded;
  return FoldComponent(upper, folded) ? folded : upper;
}

std::string DosFormOfHostDirectory(std::string_view host_directory) {
  std::string dos;
  for (const std::string& name : SplitComponents(host_directory, "/")) {
    if (!dos.empty()) dos += '\\';
    dos += DosFormOfHostName(name);
  }
  return dos;
}

std::vector<std::string> DosFoldersOfHostDirectory(std::string_view host_directory) {
  return SplitComponents(DosFormOfHostDirectory(host_directory), kDosPathSeparators);
}

TypedDosPath SplitDrive(std::string_view typed, char current_drive) {
  char drive = current_drive;
  if (typed.size() >= 2 && typed[1] == ':') {
    drive = UpperCaseOf(typed[0]);
    typed.remove_prefix(2);
  }
  return {drive, typed, typed.empty() || kDosPathSeparators.find(typed.front()) == std::string_view::npos};
}

namespace {

constexpr std::size_t kMaxPathLength = 129;
// The most characters a current directory could have under MS-DOS; a longer
// host working directory counts as this many for the length limit.
constexpr std::size_t kMaxCurrentDirectoryLength = 64;

bool IsSeparator(char c) { return kDosPathSeparators.find(c) != std::string_view::npos; }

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
  // False above the root.
  bool Pop() {
    if (components.empty()) return false;
    components.pop_back();
    if (from_directory > components.size()) {
      from_directory = components.size();
    } else {
      typed.pop_back();
    }
    return true;
  }
};

// A point that ends a typed component goes, as it does in the DOS name, so
// that "out." is created as "out".
std::string_view WithoutFinalPoint(std::string_view component) {
  if (component.ends_with('.') && component != "." && component != "..") component.remove_suffix(1);
  return component;
}

bool AddTypedComponent(PathStack& stack, const std::string& spelling) {
  if (spelling == ".") return true;
  if (spelling == "..") return stack.Pop();
  std::string folded;
  if (!FoldComponent(UpperCaseAscii(spelling), folded)) return false;
  stack.Push(folded, std::string(WithoutFinalPoint(spelling)));
  return true;
}

// The components joined after the drive; counted_length is the length the
// limit counts.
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

std::string LastTypedComponent(std::string_view typed) {
  std::size_t i = typed.size();
  while (i > 0 && IsSeparator(typed[i - 1])) --i;
  std::size_t end = i;
  while (i > 0 && !IsSeparator(typed[i - 1])) --i;
  return std::string(WithoutFinalPoint(typed.substr(i, end - i)));
}

}  // namespace

std::optional<DosPath> NormalizeDosPath(const TypedDosPath& typed, std::string_view current_directory) {
  PathStack stack;
  if (typed.relative) {
    stack.components = SplitComponents(current_directory, kDosPathSeparators);
    stack.from_directory = stack.components.size();
  }
  for (char c : typed.rest) {
    if (IsForbiddenInDosName(c)) return std::nullopt;
  }
  for (const std::string& spelling : SplitComponents(typed.rest, kDosPathSeparators)) {
    if (!AddTypedComponent(stack, spelling)) return std::nullopt;
  }
  if (!stack.typed.empty()) stack.typed.pop_back();  // the last component is no folder
  std::size_t counted_length = 0;
  DosPath result{JoinPath(typed.drive, stack, counted_length), LastTypedComponent(typed.rest), stack.typed};
  if (counted_length > kMaxPathLength) return std::nullopt;
  return result;
}

// "." and empty parts say nothing; ".." stays, as the host walks it.
DosPath DosPathOfHostPath(char drive, std::string_view current_directory, std::string_view host_path) {
  PathStack stack;
  if (!host_path.starts_with('/')) stack.components = SplitComponents(current_directory, kDosPathSeparators);
  std::string last;
  for (std::string& part : SplitComponents(host_path, "/")) {
    if (part != ".") stack.components.push_back(last = std::move(part));
  }
  std::size_t counted_length = 0;
  return {JoinPath(drive, stack, counted_length), last, {}};
}

}  // namespace tav
