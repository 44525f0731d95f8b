// Sheets of paper by name, and the system's paper.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paper_settings.h"

namespace tav {

// The common paper names in any letter case, in whole points: a3, a4, a5, b4, b5, letter,
// legal, executive, statement, tabloid, ledger.
std::optional<PaperSize> PaperByName(std::string_view name);
// Those names, in that order, a comma and a blank between each.
std::string PaperNames();

// The paper that the system's tools would choose: a known name in
// PAPERSIZE, else the first name in the paper file, else the locale's
// paper, else A4.
PaperSize SystemPaper(const PaperSettings& settings);

}  // namespace tav
