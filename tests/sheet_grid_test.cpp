// The sheets that a printer port's bytes make: the cursor's moves, the
// sheets a form feed or the last row ends, the marks on rows, and the
// sheets of real listing pages as printer port 1 gets them.
#include "pdf/sheet_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/listing_page.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"
#include "support/pdf_listing.h"

namespace tav::test {
namespace {

// A sheet as its rows up to the last one printed on, and its marks.
struct Sheet {
  std::vector<std::string> rows;
  bool continued = false;
  std::vector<std::pair<int, int>> marks = {};  // row, mark
  bool operator==(const Sheet&) const = default;
};

void PrintTo(const Sheet& sheet, std::ostream* out) {
  *out << (sheet.continued ? "continued " : "") << "{";
  for (const std::string& row : sheet.rows) *out << "\"" << row << "\" ";
  *out << "}";
}

class Sheets : public SheetGrid::Listener {
 public:
  void SheetEnds(const SheetImage& image) override {
    Sheet sheet{{}, image.continued};
    for (int row = 0; row < kListingSheet.lines; ++row) {
      if (!image.rows[row].codes.empty()) sheet.rows.resize(row + 1);
      if (image.rows[row].mark != 0) sheet.marks.push_back({row, image.rows[row].mark});
    }
    for (std::size_t row = 0; row < sheet.rows.size(); ++row) sheet.rows[row] = image.rows[row].codes;
    sheets.push_back(sheet);
  }
  std::vector<Sheet> sheets;
};

std::vector<Sheet> SheetsOf(const std::string& bytes) {
  Sheets sheets;
  SheetGrid grid(sheets, kListingSheet);
  grid.Put(bytes);
  grid.EndSheet();
  return sheets.sheets;
}

TEST(SheetGridTest, BytesMoveTheCursorAsOnAPrinter) {
  const std::string eighty(80, 'x');
  struct Case {
    std::string bytes;
    std::vector<Sheet> sheets;
  };
  const std::vector<Case> cases = {
      {"ab\r\ncd", {{{"ab", "cd"}}}},
      {"abc\rX", {{{"Xbc"}}}},              // CR alone: the row is printed over
      {"a\nb", {{{"a", " b"}}}},            // LF alone keeps the column
      {"a\fb", {{{"a"}}, {{"b"}}}},         // FF: the next sheet, at row 1, column 1
      {"\f\f", {{{}}, {{}}}},               // a form feed on a fresh sheet feeds a sheet
      {"", {}},                             // nothing printed, nothing fed
      {"\r\n", {{{}}}},                     // a page of a line feed alone is a sheet
      {eighty + "y", {{{eighty, "y"}}}},    // past column 80: the next row
      {std::string("\x01\x7f\xdb\x00", 4), {{{std::string("\x01\x7f\xdb\x00", 4)}}}},  // every other byte is a character
  };
  for (const Case& c : cases) EXPECT_EQ(SheetsOf(c.bytes), c.sheets) << testing::PrintToString(c.bytes);
}

TEST(SheetGridTest, ARowPastTheLastGoesOnASheetOfItsOwn) {
  std::string rows;
  for (int row = 1; row <= kListingSheet.lines + 1; ++row) rows += "r" + std::to_string(row) + "\r\n";
  const std::vector<Sheet> sheets = SheetsOf(rows);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].rows.size(), static_cast<std::size_t>(kListingSheet.lines));
  EXPECT_EQ(sheets[0].rows.back(), "r65");
  EXPECT_EQ(sheets[1], (Sheet{{"r66"}, true}));

  // The line end after the last row and a form feed leave no sheet behind.
  rows.erase(rows.rfind("r66"));
  EXPECT_EQ(SheetsOf(rows + "\f").size(), 1u);
}

TEST(SheetGridTest, AMarkGoesToTheRowOfTheNextPrintedByte) {
  Sheets sheets;
  SheetGrid grid(sheets, kListingSheet);
  grid.Put("title\r\n\r\n");
  grid.MarkNextRow(7);
  grid.Put("\r\n");  // no byte printed yet: the mark waits
  grid.Put("  entry\r\n");
  for (int row = 4; row < kListingSheet.lines; ++row) grid.Put("x\r\n");
  grid.MarkNextRow(9);
  grid.Put("  on the next sheet\r\n");
  grid.EndSheet();
  ASSERT_EQ(sheets.sheets.size(), 2u);
  EXPECT_EQ(sheets.sheets[0].marks, (std::vector<std::pair<int, int>>{{3, 7}}));
  EXPECT_EQ(sheets.sheets[1].marks, (std::vector<std::pair<int, int>>{{0, 9}}));
}

// A full page takes the 65 rows: two before its first body line, 61
// counted lines, the empty line and the footer, whose form feed then ends
// the sheet.
TEST(SheetGridTest, AFullListingPageFillsOneSheet) {
  const std::vector<Sheet> sheets = SheetsOf(PortBytesOf(SourceOf(NumberedLines(61))));
  ASSERT_EQ(sheets.size(), 3u);  // page 1, page 2 of the top line alone, the index page
  const Sheet& page = sheets[0];
  ASSERT_EQ(page.rows.size(), static_cast<std::size_t>(kListingSheet.lines));
  EXPECT_EQ(page.rows[0], "");
  EXPECT_EQ(page.rows[1], "");
  EXPECT_EQ(page.rows[2], "  line 1");
  EXPECT_EQ(page.rows[62], "  line 61");
  EXPECT_EQ(page.rows[63], "");
  EXPECT_EQ(page.rows[64], std::string(38, ' ') + "- 1 -");
  EXPECT_EQ(sheets[1], (Sheet{{"", " "}}));
  EXPECT_EQ(sheets[2].rows[1], std::string(29, ' ') + "prog.bas");
  for (const Sheet& sheet : sheets) EXPECT_FALSE(sheet.continued);
}

// The port breaks a long continuation line into rows of 80: a page holding
// one then runs past the sheet, and its last rows go on the next one.
TEST(SheetGridTest, RowsThePortBreaksOffRunOntoTheNextSheet) {
  std::vector<std::string> lines = NumberedLines(59);
  lines.push_back(std::string(300, 'w'));
  const std::vector<Sheet> sheets = SheetsOf(PortBytesOf(SourceOf(lines)));
  ASSERT_GE(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].rows[61], "  " + std::string(76, 'w'));
  EXPECT_EQ(sheets[0].rows[62], " " + std::string(79, 'w'));
  EXPECT_EQ(sheets[0].rows[63], std::string(80, 'w'));
  EXPECT_EQ(sheets[0].rows[64], std::string(65, 'w'));
  EXPECT_EQ(sheets[1], (Sheet{{"", std::string(38, ' ') + "- 1 -"}, true}));
}

}  // namespace
}  // namespace tav::test
