// The bytes of a listing, piece by piece, for tests that build the listing
// they expect: every printed line ends in CR LF, source lines stand behind
// a margin of two blanks, a page holds 61 counted lines and ends with an
// empty line, its footer, a form feed and a blank top line.
#pragma once

#include <string>
#include <vector>

namespace tav::test {

inline std::string L(const std::string& text) { return text + "\r\n"; }
inline std::string Body(const std::string& text) { return L("  " + text); }
inline std::string Footer(int page) { return L(std::string(38, ' ') + "- " + std::to_string(page) + " -"); }
inline std::string PageBreak(int page) { return L("") + Footer(page) + L("\f") + L(" "); }
inline std::string Opening() { return L("\r"); }
inline std::string FormFeed() { return L("\f"); }
inline std::string Fillers(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += L("");
  return bytes;
}
inline std::string IndexHead(const std::string& name) {
  return L(std::string(29, ' ') + name) + L("") + L("Subroutine Index Listing") + L(" ");
}
inline std::string IndexLine(int page, const std::string& text) {
  std::string page_text = " " + std::to_string(page);
  std::string field = page_text + std::string(5 - page_text.size(), ' ') + text;
  field.resize(76, ' ');
  return L("  " + field);
}

// Source lines that tell their place: "line 1", "line 2", ...
inline std::vector<std::string> NumberedLines(int count, const std::string& prefix = "line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// The source of the lines, each ended by CR LF.
inline std::string SourceOf(const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  return source;
}

// The whole listing of lines that are neither definitions nor longer than
// 76 characters, on a disk file or a system device.
inline std::string ShortLinesListing(const std::vector<std::string>& lines, const std::string& name) {
  std::string bytes = Opening();
  int page = 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += Body(lines[i]);
    if ((i + 1) % 61 == 0) bytes += PageBreak(page++);
  }
  return bytes + FormFeed() + IndexHead(name);
}

}  // namespace tav::test
