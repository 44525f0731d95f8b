// DOS file-name rules shared by path normalisation and host lookup.
#include "platform/dos_names.h"

#include <array>

namespace tav {

// Pure string rules for DOS names, with no file access and no shared state. SplitComponents cuts a
// path into pieces, and FoldComponent shortens one such piece in a single pass, expecting upper
// case because it changes no letters itself. ReservedDeviceName works on the whole path and does
// its own upper-casing. The case helpers touch ASCII letters only, so the result does not depend
// on the locale.
bool FoldComponent(std::string_view component, std::string& folded) {
  folded.clear();
  if (!component.empty() && component.front() == '.') return false;
  std::size_t name_length = 0;
  std::size_t extension_length = 0;
  bool in_extension = false;
  for (char c : component) {
    if (c == '.') {
      if (in_extension) return false;
      in_extension = true;
      folded.push_back('.');
      continue;
    }
    // Only a ninth character that is not a point gets here: "LONGFILENAME" becomes "LONGFILE.NAM",
    // while "LONGFILE.TXT" keeps its own point.
    if (!in_extension && name_length == 8) {
      in_extension = true;
      folded.push_back('.');
    }
    if (in_extension) {
      if (extension_length++ < 3) folded.push_back(c);
    } else {
      ++name_length;
      folded.push_back(c);
    }
  }
  if (in_extension && extension_length == 0) folded.pop_back();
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
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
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
