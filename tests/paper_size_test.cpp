// Paper by name, the system's paper from its settings in the order the
// system's tools take them, and those settings as the Linux platform reads
// them from the environment, the paper file and the locale.
#include "pdf/paper_size.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/linux/paper/paper_settings_reader.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

// Width and height must be of an integer type for this to give "595x842"; std::to_string of a
// double would add six decimals.
std::string Text(const PaperSize& paper) { return std::to_string(paper.width) + "x" + std::to_string(paper.height); }

std::string Text(const std::optional<PaperSize>& paper) { return paper ? Text(*paper) : "none"; }

TEST(PaperSizeTest, CommonNamesInAnyCase) {
  EXPECT_EQ(Text(PaperByName("a4")), "595x842");
  EXPECT_EQ(Text(PaperByName("A4")), "595x842");
  EXPECT_EQ(Text(PaperByName("Letter")), "612x792");
  EXPECT_EQ(Text(PaperByName("legal")), "612x1008");
  EXPECT_EQ(Text(PaperByName("a3")), "842x1191");
  EXPECT_EQ(Text(PaperByName("ledger")), "1224x792");
  // The name must match whole: a trailing blank is enough to find nothing, so blanks around a name
  // in the paper file, as in "   legal  " below, have to go before the lookup.
  EXPECT_EQ(Text(PaperByName("a4 ")), "none");
  EXPECT_EQ(Text(PaperByName("")), "none");
  EXPECT_EQ(Text(PaperByName("foolscap")), "none");
}

TEST(PaperSizeTest, SystemPaperTakesTheFirstSettingThatNamesOne) {
  struct Case {
    const char* what;
    PaperSettings settings;
    const char* paper;
  };
  // Each settings list gives the variable, the file's text and the locale's paper in millimetres,
  // in order of precedence. Millimetres become points at 72 to 25.4 and are rounded: 100 x 200
  // gives 283.46 x 566.93, so 283x567. 216 x 279 would come to 612x791 that way, yet must give
  // Letter's 612x792, so a near match takes the known size.
  const Case cases[] = {
      {"the variable first", {"letter", "a3\n", LocalePaper{210, 297}}, "612x792"},
      {"an unknown name in the variable", {"foolscap", "a3\n", std::nullopt}, "842x1191"},
      {"the file's first name after comments and blanks",
       {std::nullopt, "# the paper\n\n   legal  \nletter\n", std::nullopt},
       "612x1008"},
      {"a file without a name", {std::nullopt, "# nothing\n", LocalePaper{216, 279}}, "612x792"},
      {"the locale's paper", {std::nullopt, std::nullopt, LocalePaper{210, 297}}, "595x842"},
      {"a locale paper of no known size", {std::nullopt, std::nullopt, LocalePaper{100, 200}}, "283x567"},
      {"nothing at all", {}, "595x842"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(SystemPaper(c.settings)), c.paper) << c.what;
}

// The reader hands over the file's text unparsed, comment line included; picking the name out is
// left to SystemPaper.
TEST(PaperSettingsReaderTest, ReadsTheVariableTheNamedFileAndTheLocale) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("papersize", "# local\nletter\n");
  const ScopedVariable size("PAPERSIZE", "a5");
  const ScopedVariable file("PAPERCONF", folder.Path("papersize"));
  // LC_ALL outranks LC_PAPER and LANG, so the machine's own locale cannot change the paper
  // expected here.
  const ScopedVariable all("LC_ALL", "C");
  const PaperSettings settings = ReadPaperSettings();
  EXPECT_EQ(settings.variable, "a5");
  EXPECT_EQ(settings.file, "# local\nletter\n");
  ASSERT_TRUE(settings.locale.has_value());
  // The C locale's paper is A4.
  EXPECT_EQ(settings.locale->width_mm, 210);
  EXPECT_EQ(settings.locale->height_mm, 297);
}

// The locale goes unchecked because this test does not set it. A missing file must give nullopt,
// not an empty text.
TEST(PaperSettingsReaderTest, AMissingFileOrVariableIsNone) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const ScopedVariable size("PAPERSIZE", std::nullopt);
  const ScopedVariable file("PAPERCONF", folder.Path("none"));
  const PaperSettings settings = ReadPaperSettings();
  EXPECT_EQ(settings.variable, std::nullopt);
  EXPECT_EQ(settings.file, std::nullopt);
}

}  // namespace
}  // namespace tav::test
