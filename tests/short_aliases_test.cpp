// Short aliases of long host names: which names get one, what it is made
// of, and how the numbers go round collisions in a fixed order.
#include "names/short_aliases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tav::test {
namespace {

using Aliases = std::map<std::string, std::string>;

// Names from "longname_01.txt" to "longname_<count>.txt".
std::vector<std::string> NumberedNames(int count) {
  std::vector<std::string> names;
  // The zero before numbers under ten makes byte order equal numeric order up to 99, so the name
  // numbered n is the nth to get an alias.
  for (int i = 1; i <= count; ++i) names.push_back((i < 10 ? "longname_0" : "longname_") + std::to_string(i) + ".txt");
  return names;
}

TEST(ShortAliases, EachLongNameGetsItsAlias) {
  struct Case {
    // Names the failing row in the test's output.
    std::string what;
    std::vector<std::string> folder;
    // The whole expected result: a name that needs no alias must be absent from it, not mapped to
    // itself.
    Aliases aliases;
  };
  std::vector<std::string> eleven = NumberedNames(11);
  std::vector<std::string> ten_and_a_short_name = NumberedNames(10);
  // This name is short already, so it gets no alias, yet it occupies LONGN~10.TXT whatever its
  // case.
  ten_and_a_short_name.push_back("longn~10.txt");
  const std::vector<Case> cases = {
      {"a long name", {"my_long_program.bas"}, {{"my_long_program.bas", "MY_LON~1.BAS"}}},
      {"short names in any case have none", {"prog.bas", "PROG.BAS", "Notes", "a~1.txt", "caf\xc3\xa9.txt"}, {}},
      {"a long extension", {"report.html"}, {{"report.html", "REPORT~1.HTM"}}},
      {"a name part of nine", {"abcdefghi"}, {{"abcdefghi", "ABCDEF~1"}}},
      {"blanks", {"my file.bas", " x .t t"}, {{"my file.bas", "MYFILE~1.BAS"}, {" x .t t", "X~1.TT"}}},
      {"several points", {"archive.tar.gz", "a.b.c"}, {{"archive.tar.gz", "ARCHIV~1.GZ"}, {"a.b.c", "AB~1.C"}}},
      {"leading points", {".profile", ".config.yml"}, {{".profile", "PROFIL~1"}, {".config.yml", "CONFIG~1.YML"}}},
      {"refused characters",
       {"a+b=c[1].txt", "semi;colon", "back\\slash"},
       {{"a+b=c[1].txt", "ABC1~1.TXT"}, {"semi;colon", "SEMICO~1"}, {"back\\slash", "BACKSL~1"}}},
      {"collision with a short name",
       {"my_long_program.bas", "my_lon~1.bas"},
       {{"my_long_program.bas", "MY_LON~2.BAS"}}},
      {"collisions with each other, in byte order",
       {"my_long_program.bas", "MY_LONG_PROGRAM.BAS", "my_lonely.bas"},
       {{"MY_LONG_PROGRAM.BAS", "MY_LON~1.BAS"},
        {"my_lonely.bas", "MY_LON~2.BAS"},
        {"my_long_program.bas", "MY_LON~3.BAS"}}},
      {"another extension is another alias",
       {"my_long_program.bas", "my_long_program.txt"},
       {{"my_long_program.bas", "MY_LON~1.BAS"}, {"my_long_program.txt", "MY_LON~1.TXT"}}},
      {"~10 keeps five characters",
       eleven,
       {{eleven[0], "LONGNA~1.TXT"},
        {eleven[1], "LONGNA~2.TXT"},
        {eleven[2], "LONGNA~3.TXT"},
        {eleven[3], "LONGNA~4.TXT"},
        {eleven[4], "LONGNA~5.TXT"},
        {eleven[5], "LONGNA~6.TXT"},
        {eleven[6], "LONGNA~7.TXT"},
        {eleven[7], "LONGNA~8.TXT"},
        {eleven[8], "LONGNA~9.TXT"},
        {eleven[9], "LONGN~10.TXT"},
        {eleven[10], "LONGN~11.TXT"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortAliases(c.folder), c.aliases) << c.what;
  }
  // Names 1 to 9 take ~1 to ~9. The tenth would take ~10, finds it occupied and moves on to ~11.
  // The size of 10 shows that the short name got no entry.
  Aliases around_a_short_name = ShortAliases(ten_and_a_short_name);
  EXPECT_EQ(around_a_short_name.size(), 10u);
  EXPECT_EQ(around_a_short_name["longname_10.txt"], "LONGN~11.TXT");
}

// The order the folder lists its entries in changes nothing.
TEST(ShortAliases, TheSameFolderAlwaysGivesTheSameAliases) {
  std::vector<std::string> folder = NumberedNames(30);
  // A short name in the middle of the numbers, which the long names have to step over.
  folder.push_back("longna~3.txt");
  folder.push_back("LONGNAME_XX.TXT");
  Aliases first = ShortAliases(folder);
  std::reverse(folder.begin(), folder.end());
  EXPECT_EQ(ShortAliases(folder), first);
  // After the reversal, a rotation by 7 gives an order that is neither ascending nor descending.
  std::rotate(folder.begin(), folder.begin() + 7, folder.end());
  EXPECT_EQ(ShortAliases(folder), first);
  // Capitals come before small letters in byte order, so this name is served first and takes ~1.
  // longname_01.txt then takes ~2, ~3 is occupied by the short name, and longname_02.txt gets ~4.
  EXPECT_EQ(first["LONGNAME_XX.TXT"], "LONGNA~1.TXT");
  EXPECT_EQ(first["longname_02.txt"], "LONGNA~4.TXT");
}

// Many long names of one stem still get distinct aliases, each typeable.
TEST(ShortAliases, ManyNamesOfOneStemStayDistinctAndShort) {
  Aliases aliases = ShortAliases(NumberedNames(99));
  ASSERT_EQ(aliases.size(), 99u);
  std::vector<std::string> seen;
  for (const auto& [name, alias] : aliases) {
    // The point's index is the length of the name part, at most eight. An alias with no point
    // would fail here too, since find then gives npos.
    EXPECT_LE(alias.find('.'), 8u) << alias;
    seen.push_back(alias);
  }
  // The map is ordered by long name, not by alias, and adjacent_find sees only equal neighbours,
  // so the aliases are sorted first.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  // The last of 99 names gets 99: no number was skipped.
  EXPECT_EQ(aliases["longname_99.txt"], "LONGN~99.TXT");
}

}  // namespace
}  // namespace tav::test
