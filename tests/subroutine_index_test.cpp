// Which lines open a definition, and what the index records for them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "job/subroutine_index.h"

namespace tav::test {
namespace {

// Pins down the index's two halves: IsDefinitionLine, which decides from the text alone whether a
// line opens a definition, and IndexTable, which stores a fixed-width text and a page for each
// line it is given. The decision is checked against hand-picked lines, then against plain
// substring searches on random ones. The table tests cover padding, cutting, growth and the
// largest page.
TEST(SubroutineIndex, DefinitionLines) {
  struct Case {
    std::string line;
    bool definition;
  };
  // Matching is by substring and case-sensitive, with no regard for quotes, comments or word
  // boundaries. "SUB APPENDLINE" is refused because APPENDLINE holds END, and "SUB BIGONE" because
  // BIGONE holds GO, while "SUB AppendLine" and "SUB BigOne" pass.
  const std::vector<Case> cases = {
      {"SUB Main", true},
      {"   FUNCTION Area! (r!)", true},
      {"DECLARE SUB Main ()", false},
      {"END SUB", false},
      {"EXIT SUB", false},
      {"END FUNCTION", false},
      {"EXIT FUNCTION", false},
      {"GOSUB 100", false},
      {"ON k GOSUB 10, 20", false},
      {"SUBTOTAL = SUBTOTAL + 1", true},
      {"' this comment mentions SUB", true},
      {"PRINT \"a FUNCTION in quotes\"", true},
      {"sub main", false},
      {"Sub Main", false},
      {"SUB APPENDLINE", false},
      {"SUB BIGONE", false},
      {"SUB AppendLine", true},
      {"SUB BigOne", true},
      {std::string(75, ' ') + "SUB", true},
      {"", false},
      {"FUNCTIO", false},
      {"SU B", false},
      {"U", false},
      {"UB", false},
      {"SUB", true},
      {"FUNCTION", true},
      {"FUN", false},
      {"FUNCTIONS", true},
      {"FUNNY SUB", true},
      {"FUNNY", false},
      {"GOSUB 10: SUB", false},
      {"SUB X: GOSUB 10", false},
      {"GOSUB 10: PRINT \"FUNCTION\"", false},
      {"OSUB", true},
      {"GSUB", true},
      {"USUB UFUN", true},
      {"SUUB", false},
      {std::string(40, 'U') + "SUB", true},
      {std::string(100, ' ') + "END: SUB", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDefinitionLine(c.line), c.definition) << c.line;
}

// Random lines built from the words, their parts and bytes that differ from
// their letters in one bit, at every offset from the start and the end, give
// what searching the line for each word gives.
TEST(SubroutineIndex, DefinitionTestMatchesTheWordSearches) {
  auto contains = [](std::string_view line, std::string_view word) { return line.find(word) != line.npos; };
  auto by_search = [&](std::string_view line) {
    return (contains(line, "FUNCTION") || contains(line, "SUB")) && !contains(line, "DECLARE") &&
           !contains(line, "EXIT") && !contains(line, "END") && !contains(line, "GO");
  };
  // Neighbouring pieces can join into a word, as "SU" and "B" give SUB or "G" and "O" give GO, so
  // matches also arise across joins. The NUL needs the count constructor, since a "\0" literal
  // would convert to an empty string.
  const std::vector<std::string> pieces = {
      "FUNCTION", "FUNCTIO", "UNCTION", "FUN", "SUB", "SU", "UB", "GOSUB", "DECLARE", "DECLAR", "EXIT", "EXI",
      "END", "EN", "GO", "G", "O", "S", "U", "B", "N", "E", "D", "F", "C", "sub", "Sub", "x", " ", "\xc4", "\xc7",
      "\xd3", "\xd5", "\x44\x80", std::string(1, '\0'), "\r", "\n"};
  // The fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(1989);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 12);
  int definitions = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (int n = count(random); n > 0; --n) line += pieces[piece(random)];
    ASSERT_EQ(IsDefinitionLine(line), by_search(line)) << testing::PrintToString(line);
    definitions += by_search(line);
  }
  EXPECT_GT(definitions, 1000);  // both answers are well represented
}

TEST(SubroutineIndex, RecordsSeventyCharactersAndThePage) {
  IndexTable table;
  table.RecordDefinition("SUB Main", 2);
  // This text has 71 characters, so the z is dropped and the y stays as the 70th.
  table.RecordDefinition(std::string(69, 'x') + "yz", 3);
  for (int i = 0; i < 500; ++i) table.RecordDefinition("SUB More", 4);  // past 400: all kept
  ASSERT_EQ(table.entries().size(), 502u);
  EXPECT_EQ(table.entries()[0].definition_text, "SUB Main" + std::string(62, ' '));
  EXPECT_EQ(table.entries()[0].start_page, 2);
  EXPECT_EQ(table.entries()[1].definition_text, std::string(69, 'x') + "y");
  // The field itself starts with one space; the two added here make up the expected three before
  // the page.
  EXPECT_EQ("   2   SUB Main" + std::string(62, ' ') + " ", "  " + IndexLineField(table.entries()[0]));
}

TEST(SubroutineIndex, PageAbove32767Overflows) {
  IndexTable table;
  table.RecordDefinition("SUB Last", 32767);
  EXPECT_EQ(table.entries().back().start_page, 32767);
  try {
    table.RecordDefinition("SUB Over", 32768);
    // Reached only when nothing was thrown.
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, ErrorCode::Overflow);
  }
  // The refused page must leave no partial entry behind.
  EXPECT_EQ(table.entries().size(), 1u);
}

}  // namespace
}  // namespace tav::test
