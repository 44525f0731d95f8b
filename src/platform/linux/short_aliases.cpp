// Short aliases of long host names.
#include "platform/linux/short_aliases.h"

#include <algorithm>
#include <compare>
#include <set>
#include <utility>

#include "platform/dos_names.h"

namespace tav {
namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kKeptNameCharacters = 6;
constexpr std::size_t kExtensionLength = 3;
constexpr std::string_view kRefused = " \\\"+,:;<=>[]|*?";

bool IsRefused(char c) { return static_cast<unsigned char>(c) < 32 || kRefused.find(c) != std::string_view::npos; }

// The characters of part of a host name that an alias keeps: upper case,
// without points and without the characters DOS refuses.
std::string AliasCharacters(std::string_view part) {
  std::string kept;
  for (char c : UpperCaseAscii(part)) {
    if (c != '.' && !IsRefused(c)) kept.push_back(c);
  }
  return kept;
}

// What the aliases of one host name are made of; names with the same stem
// compete for the same numbers.
struct AliasStem {
  std::string name;
  std::string extension;
  auto operator<=>(const AliasStem&) const = default;
};

AliasStem StemOf(std::string_view host_name) {
  host_name.remove_prefix(std::min(host_name.find_first_not_of('.'), host_name.size()));
  std::size_t point = host_name.rfind('.');
  if (point == std::string_view::npos) return {AliasCharacters(host_name), ""};
  return {AliasCharacters(host_name.substr(0, point)),
          AliasCharacters(host_name.substr(point + 1)).substr(0, kExtensionLength)};
}

std::string NumberedAlias(const AliasStem& stem, unsigned number) {
  std::string tail = "~" + std::to_string(number);
  std::size_t kept = std::min(kKeptNameCharacters, kNameLength - std::min(kNameLength, tail.size()));
  std::string alias = stem.name.substr(0, kept) + tail;
  if (!stem.extension.empty()) alias += "." + stem.extension;
  return alias;
}

}  // namespace

bool IsShortName(std::string_view host_name) {
  if (std::any_of(host_name.begin(), host_name.end(), IsRefused)) return false;
  std::string upper = UpperCaseAscii(host_name);
  std::string folded;
  return FoldComponent(upper, folded) && folded == upper;
}

// Every number below a stem's next number is taken, and stays taken, so
// the search for a stem's lowest free number goes on where it stopped.
std::map<std::string, std::string> ShortAliases(const std::vector<std::string>& entry_names) {
  std::set<std::string> taken;
  std::vector<std::string> long_names;
  for (const std::string& name : entry_names) {
    if (IsShortName(name)) {
      taken.insert(UpperCaseAscii(name));
    } else {
      long_names.push_back(name);
    }
  }
  std::sort(long_names.begin(), long_names.end());
  std::map<AliasStem, unsigned> next_number;
  std::map<std::string, std::string> aliases;
  for (const std::string& name : long_names) {
    AliasStem stem = StemOf(name);
    unsigned& number = next_number.try_emplace(stem, 1).first->second;
    std::string alias = NumberedAlias(stem, number);
    while (!taken.insert(alias).second) alias = NumberedAlias(stem, ++number);
    ++number;
    aliases.emplace(name, std::move(alias));
  }
  return aliases;
}

}  // namespace tav
