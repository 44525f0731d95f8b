// The header line: the name at the left, the date and page at the right,
// a name too long cut at its start, and names in UTF-8 or in PC bytes.
#include "pdf/sheet_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/calendar_time.h"

namespace tav::test {
namespace {

std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

TEST(SheetHeaderTest, NameAtTheLeftDateAndPageAtTheRight) {
  const std::string line = HeaderLine("PROG.BAS", CalendarTime(2026, 3, 7, 9, 5), "Page 3", 60);
  EXPECT_EQ(line, "PROG.BAS" + std::string(27, ' ') + "2026-03-07 09:05   Page 3");
  EXPECT_EQ(HeaderLine("PROG.BAS", std::nullopt, "Index", 20), "PROG.BAS" + std::string(7, ' ') + "Index");
}

TEST(SheetHeaderTest, ANameTooLongKeepsItsEnd) {
  const std::string name = "/home/user/projects/" + std::string(80, 'd') + "/GORILLA.BAS";
  const std::string line = HeaderLine(name, CalendarTime(2026, 12, 22, 14, 3), "Page 12", 60);
  EXPECT_EQ(Characters(line), 60u);
  EXPECT_EQ(line.rfind("\u2026", 0), 0u) << line;
  EXPECT_NE(line.find("/GORILLA.BAS   2026-12-22 14:03   Page 12"), std::string::npos) << line;
}

TEST(SheetHeaderTest, ANameIsShownAsUtf8OrAsPcCharacters) {
  EXPECT_EQ(HeaderLine("Gr\u00fc\u00dfe.bas", std::nullopt, "Page 1", 18), "Gr\u00fc\u00dfe.bas   Page 1");
  // Not UTF-8: byte 0x81 is the PC's u with two dots.
  EXPECT_EQ(DisplayText("\x81" "ber.bas"), "\u00fcber.bas");
  EXPECT_EQ(DisplayText("\xc3"), "\u251c");  // a lead byte without its follower
  EXPECT_EQ(DisplayText("\xed\xa0\x80"), "\u03c6\u00e1\u00c7");  // a surrogate's encoding
}

}  // namespace
}  // namespace tav::test
