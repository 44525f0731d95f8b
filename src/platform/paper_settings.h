// Paper: a sheet's size, and what the system says about its paper, where
// the tools of the system look for it: the PAPERSIZE variable, the paper
// file (the one PAPERCONF names, else /etc/papersize) and the paper of the
// user's locale.
#pragma once

#include <optional>
#include <string>

namespace tav {

// A sheet's size in whole points (72 to the inch).
struct PaperSize {
  int width = 0;
  int height = 0;
  bool operator==(const PaperSize&) const = default;
};

constexpr PaperSize kA4Paper = {595, 842};
constexpr PaperSize kLetterPaper = {612, 792};
constexpr int kPointsPerInch = 72;
// The margin on every side of a printed sheet, half an inch.
constexpr int kSheetMargin = kPointsPerInch / 2;

struct LocalePaper {
  int width_mm = 0;
  int height_mm = 0;
};

struct PaperSettings {
  std::optional<std::string> variable = std::nullopt;  // PAPERSIZE, when set
  std::optional<std::string> file = std::nullopt;      // the paper file's whole text, when it can be read
  std::optional<LocalePaper> locale = std::nullopt;    // LC_PAPER of the user's locale, when it has one
};

}  // namespace tav
