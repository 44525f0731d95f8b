// Sheets of paper by name, and the system's paper.
#include "pdf/paper_size.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "text/ascii_case.h"

namespace tav {
namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

struct NamedPaper {
  std::string_view name;
  PaperSize size;
};

// ISO sizes from their millimetres, rounded to whole points; the US sizes
// exact from their inches.
constexpr std::array<NamedPaper, 11> kPapers = {{
    {"a3", {842, 1191}},
    {"a4", kA4Paper},
    {"a5", {420, 595}},
    {"b4", {709, 1001}},
    {"b5", {499, 709}},
    {"letter", kLetterPaper},
    {"legal", {612, 1008}},
    {"executive", {522, 756}},
    {"statement", {396, 612}},
    {"tabloid", {792, 1224}},
    {"ledger", {1224, 792}},
}};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The first word of the first line that is neither empty nor a comment.
std::string_view FirstPaperName(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    std::size_t length = 0;
    while (length < line.size() && !IsBlank(line[length])) ++length;
    return line.substr(0, length);
  }
  return {};
}

// A known paper within a millimetre of the locale's, else the locale's own.
PaperSize LocalePaperSize(const LocalePaper& locale) {
  const double width = locale.width_mm * kPointsPerMillimetre;
  const double height = locale.height_mm * kPointsPerMillimetre;
  for (const NamedPaper& paper : kPapers) {
    if (std::abs(paper.size.width - width) <= kPointsPerMillimetre &&
        std::abs(paper.size.height - height) <= kPointsPerMillimetre) {
      return paper.size;
    }
  }
  return {static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

}  // namespace

std::optional<PaperSize> PaperByName(std::string_view name) {
  for (const NamedPaper& paper : kPapers) {
    if (EqualIgnoringAsciiCase(paper.name, name)) return paper.size;
  }
  return std::nullopt;
}

std::string PaperNames() {
  std::string names;
  for (const NamedPaper& paper : kPapers) {
    if (!names.empty()) names += ", ";
    names += paper.name;
  }
  return names;
}

PaperSize SystemPaper(const PaperSettings& settings) {
  if (settings.variable) {
    if (std::optional<PaperSize> paper = PaperByName(*settings.variable)) return *paper;
  }
  if (settings.file) {
    if (std::optional<PaperSize> paper = PaperByName(FirstPaperName(*settings.file))) return *paper;
  }
  if (settings.locale && settings.locale->width_mm > 0 && settings.locale->height_mm > 0) {
    return LocalePaperSize(*settings.locale);
  }
  return kA4Paper;
}

}  // namespace tav
