// The system's paper settings as Debian's tools find them.
#include "platform/linux/paper/paper_settings_reader.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace tav {
namespace {

constexpr const char* kSystemPaperFile = "/etc/papersize";

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The file's text; none when it cannot be read to its end.
std::optional<std::string> FileText(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string text;
  char block[4096];
  ssize_t got;
  while ((got = read(descriptor, block, sizeof block)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  close(descriptor);
  if (got != 0) return std::nullopt;
  return text;
}

// The locale is opened on its own, so that the process keeps the locale it
// has.
std::optional<LocalePaper> UsersLocalePaper() {
  locale_t locale = newlocale(LC_PAPER_MASK, "", nullptr);
  if (locale == nullptr) return std::nullopt;
  const auto number = [&](nl_item item) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, locale)));
  };
  const LocalePaper paper{number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT)};
  freelocale(locale);
  if (paper.width_mm <= 0 || paper.height_mm <= 0) return std::nullopt;
  return paper;
}

}  // namespace

PaperSettings ReadPaperSettings() {
  const std::optional<std::string> named_file = Variable("PAPERCONF");
  return {Variable("PAPERSIZE"), FileText(named_file.value_or(kSystemPaperFile)), UsersLocalePaper()};
}

}  // namespace tav
