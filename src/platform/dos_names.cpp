// DOS file-name rules shared by path normalisation and host lookup.
#include "platform/dos_names.h"

#include <array>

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

char UpperCaseOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && UpperCaseOf(a[i]) != UpperCaseOf(b[i])) return false;
  }
  return true;
}

bool IsForbiddenInDosName(char c) {
  constexpr std::string_view kForbidden = "\"+,:;<=>[]|*?";
  // Without the cast, bytes from 128 up would be negative where char is signed, and so count as
  // control codes.
  return static_cast<unsigned char>(c) < 32 || kForbidden.find(c) != std::string_view::npos;
}

std::vector<std::string> SplitComponents(std::string_view path, std::string_view separators) {
  std::vector<std::string> components;
  std::string current;
  for (char c : path) {
    if (separators.find(c) != std::string_view::npos) {
      // Skipping empty pieces makes leading, trailing and doubled separators vanish: "\A\\B\"
      // gives "A" and "B".
      if (!current.empty()) components.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) components.push_back(current);
  return components;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseOf(c);
  return upper;
}

bool ReservedDeviceName(std::string_view dos_path, std::string& device) {
  static constexpr std::array<std::string_view, 11> kReserved = {
      "CON", "PRN", "AUX", "NUL", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
  std::size_t slash = dos_path.find_last_of("\\/");
  std::string_view last = slash == std::string_view::npos ? dos_path : dos_path.substr(slash + 1);
  // A drive prefix survives when no slash follows it, as in "C:CON".
  if (last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  // With no point, find gives npos and substr keeps everything; "nul.txt" gives "NUL".
  std::string base = UpperCaseAscii(last.substr(0, last.find('.')));
  for (std::string_view name : kReserved) {
    if (base == name) {
      device = base;
      return true;
    }
  }
  return false;
}

}  // namespace tav
