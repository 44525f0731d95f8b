// Short aliases of long host names.
#include "names/short_aliases.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <set>
#include <utility>

#include "names/dos_names.h"
#include "text/ascii_case.h"

namespace tav {
namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kKeptNameCharacters = 6;
constexpr std::size_t kExtensionLength = 3;

// An alias holds no blank and no backslash either: a blank is not taken in
// a short name, and a backslash separates components.
bool IsRefused(char c) { return c == ' ' || c == '\\' || IsForbiddenInDosName(c); }

// The characters of part of a host name that an alias keeps: upper case,
// without points and without the characters DOS refuses.
std::string AliasCharacters(std::string_view part) {
  std::string kept;
  for (char c : UpperCaseAscii(part)) {
    if (c != '.' && !IsRefused(c)) kept.push_back(c);
  }
  return kept;
}

// What the aliases of one host name are made of.
struct AliasStem {
  std::string name;
  std::string extension;
};

AliasStem StemOf(std::string_view host_name) {
  host_name.remove_prefix(std::min(host_name.find_first_not_of('.'), host_name.size()));
  std::size_t point = host_name.rfind('.');
  if (point == std::string_view::npos) return {AliasCharacters(host_name), ""};
  return {AliasCharacters(host_name.substr(0, point)),
          AliasCharacters(host_name.substr(point + 1)).substr(0, kExtensionLength)};
}

// The aliases whose numbers have the same count of digits and whose names
// keep the same characters: only names of one such class can want the same
// alias, since the digits after the last "~" tell the class.
struct AliasClass {
  std::string kept;
  std::string extension;
  std::size_t digits = 0;
  auto operator<=>(const AliasClass&) const = default;
};

AliasClass ClassOf(const AliasStem& stem, std::size_t digits) {
  std::size_t tail = 1 + digits;  // "~" and the number
  std::size_t kept = std::min(kKeptNameCharacters, kNameLength - std::min(kNameLength, tail));
  return {stem.name.substr(0, kept), stem.extension, digits};
}

std::string AliasOf(const AliasClass& alias_class, std::uint64_t number) {
  std::string alias = alias_class.kept + "~" + std::to_string(number);
  if (!alias_class.extension.empty()) alias += "." + alias_class.extension;
  return alias;
}

// Gives out the lowest free number of each class. Every number of a class
// below its next one is taken, and stays taken, so each search goes on
// where the last one of its class stopped.
class AliasNumbers {
 public:
  // The short names of the folder, upper case, are never given out.
  explicit AliasNumbers(std::set<std::string> taken) : taken_(std::move(taken)) {}

  std::string Take(const AliasStem& stem) {
    std::uint64_t first = 1;
    for (std::size_t digits = 1;; ++digits, first *= 10) {
      AliasClass alias_class = ClassOf(stem, digits);
      std::uint64_t& number = next_.try_emplace(alias_class, first).first->second;
      for (; number < first * 10; ++number) {
        std::string alias = AliasOf(alias_class, number);
        if (taken_.insert(alias).second) {
          ++number;
          return alias;
        }
      }
    }
  }

 private:
  std::set<std::string> taken_;
  std::map<AliasClass, std::uint64_t> next_;
};

}  // namespace

bool IsShortName(std::string_view host_name) {
  if (std::any_of(host_name.begin(), host_name.end(), IsRefused)) return false;
  std::string upper = UpperCaseAscii(host_name);
  std::string folded;
  return FoldComponent(upper, folded) && folded == upper;
}

std::map<std::string, std::string> ShortAliases(const std::vector<std::string>& entry_names) {
  std::set<std::string> short_names;
  std::vector<std::string> long_names;
  for (const std::string& name : entry_names) {
    if (IsShortName(name)) {
      short_names.insert(UpperCaseAscii(name));
    } else {
      long_names.push_back(name);
    }
  }
  std::sort(long_names.begin(), long_names.end());
  AliasNumbers numbers(std::move(short_names));
  std::map<std::string, std::string> aliases;
  for (const std::string& name : long_names) aliases.emplace_hint(aliases.end(), name, numbers.Take(StemOf(name)));
  return aliases;
}

}  // namespace tav
