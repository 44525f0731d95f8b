// The document's own logic, on a painter that records what it is given:
// which sheets are painted with which header, where the index lines lead,
// the outline for one listing and for several, and how a failure of the
// painter stops the document.
#include "pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "job/listing_page.h"
#include "support/calendar_time.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"
#include "support/pdf_listing.h"

namespace tav::test {
namespace {

struct Painted {
  std::string header;
  std::vector<std::pair<int, int>> links = {};  // row, sheet
  std::string first_row = {};              // the first row printed on
};

struct Finished {
  std::vector<OutlineEntry> outline;
  std::string title;
};

std::string OutlineText(const std::vector<OutlineEntry>& outline) {
  std::string text;
  for (const OutlineEntry& entry : outline) {
    text += "[" + entry.title + " @" + std::to_string(entry.sheet);
    if (!entry.entries.empty()) text += " " + OutlineText(entry.entries);
    text += "]";
  }
  return text;
}

class RecordingPainter final : public SheetPainter {
 public:
  RecordingPainter(std::vector<Painted>& painted, std::vector<Finished>& finished, std::size_t fail_at)
      : painted_(painted), finished_(finished), fail_at_(fail_at) {}
  PdfState Paint(const SheetImage& sheet, const std::string& header, const std::vector<SheetLink>& links) override {
    Painted paint{header};
    for (const SheetLink& link : links) paint.links.push_back({link.row, link.sheet});
    for (const SheetRow& row : sheet.rows) {
      if (row.codes.find_first_not_of(' ') != std::string::npos) {
        paint.first_row = row.codes;
        break;
      }
    }
    painted_.push_back(paint);
    return painted_.size() == fail_at_ ? PdfState::SinkFailed : PdfState::Ok;
  }
  PdfState Finish(const std::vector<OutlineEntry>& outline, const std::string& title) override {
    finished_.push_back({outline, title});
    return PdfState::Ok;
  }
  const std::string& Failure() const override { return failure_; }

 private:
  std::vector<Painted>& painted_;
  std::vector<Finished>& finished_;
  std::size_t fail_at_;
  std::string failure_;
};

class PdfDocumentTest : public testing::Test {
 protected:
  PdfDocument& Document(bool header = true, std::size_t fail_at = 0) {
    document_ = std::make_unique<PdfDocument>(std::make_unique<RecordingPainter>(painted_, finished_, fail_at), kListingSheet, header);
    return *document_;
  }
  // The page labels at the end of the headers.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (const Painted& paint : painted_) labels.push_back(paint.header.substr(paint.header.rfind("   ") + 3));
    return labels;
  }

  std::vector<Painted> painted_;
  std::vector<Finished> finished_;
  std::unique_ptr<PdfDocument> document_;
};

// Page 1 runs past its sheet (a long line the port breaks), so pages and
// sheets part: the index must lead to the sheets its pages begin on. Page
// 2, begun by the long line's page break, is all filler lines.
std::string SourceWithDefinitions() {
  std::vector<std::string> lines = NumberedLines(59);
  lines.push_back(std::string(300, 'w'));
  lines.push_back("   SUB One  ");
  lines.push_back("END SUB");
  lines.push_back("FUNCTION Two \x01");
  return SourceOf(lines);
}

TEST_F(PdfDocumentTest, SheetsCarryTheirPageAndTheIndexLeadsToTheSheets) {
  PdfDocument& document = Document();
  FeedListing(document, PortBytesOf(SourceWithDefinitions()), {"PROG.BAS", CalendarTime(2026, 1, 2, 0, 0)});
  document.Finish();
  EXPECT_EQ(document.State(), PdfState::Ok);
  EXPECT_EQ(Labels(),
            (std::vector<std::string>{"Page 1", "Page 1, continued", "Page 2", "Page 3", "Page 4", "Index"}));
  EXPECT_EQ(painted_[0].header.rfind("PROG.BAS ", 0), 0u);
  EXPECT_NE(painted_[0].header.find(" 2026-01-02 00:00   Page 1"), std::string::npos);
  EXPECT_EQ(painted_[5].links, (std::vector<std::pair<int, int>>{{5, 4}, {6, 5}}));
  ASSERT_EQ(finished_.size(), 1u);
  EXPECT_EQ(OutlineText(finished_[0].outline), "[SUB One @4][FUNCTION Two \u263a @5]");
  EXPECT_EQ(finished_[0].title, "PROG.BAS");
}

TEST_F(PdfDocumentTest, EachListingBeginsASheetAndHasABookmarkOverItsOwn) {
  PdfDocument& document = Document();
  FeedListing(document, PortBytesOf(SourceOf({"SUB A", "x"})), {"A.BAS"});
  document.Write("left over\r\n");  // after the listing's end, before the next begins
  FeedListing(document, PortBytesOf(SourceOf({"y", "FUNCTION B"})), {"B.BAS"});
  document.IndexEntry("SUB Nowhere", 9);  // a page the listing does not have
  document.Finish();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Page 1", "Page 2", "Index", "Index", "Page 1", "Page 2", "Index"}));
  EXPECT_EQ(painted_[3].first_row, "left over");
  EXPECT_EQ(painted_[4].first_row, "  y");
  ASSERT_EQ(finished_.size(), 1u);
  EXPECT_EQ(OutlineText(finished_[0].outline), "[A.BAS @1 [SUB A @2]][B.BAS @5 [FUNCTION B @6]]");
  EXPECT_EQ(finished_[0].title, "A.BAS, B.BAS");
}

TEST_F(PdfDocumentTest, WithoutHeaderTheSheetsHaveNone) {
  PdfDocument& document = Document(false);
  FeedListing(document, PortBytesOf(SourceOf({"a"})), {"A.BAS"});
  document.Finish();
  ASSERT_EQ(painted_.size(), 2u);
  for (const Painted& paint : painted_) EXPECT_EQ(paint.header, "");
}

TEST_F(PdfDocumentTest, ADocumentOfNothingStillHasASheet) {
  PdfDocument& document = Document();
  document.Finish();
  document.Finish();
  document.Write("late");
  EXPECT_EQ(painted_.size(), 1u);
  EXPECT_EQ(finished_.size(), 1u);
}

TEST_F(PdfDocumentTest, AFailedSheetStopsTheDocument) {
  PdfDocument& document = Document(true, 2);
  FeedListing(document, PortBytesOf(SourceOf({"SUB A", "SUB B", "SUB C"})), {"A.BAS"});
  document.Write("\f\f\f");
  document.Finish();
  EXPECT_EQ(document.State(), PdfState::SinkFailed);
  EXPECT_EQ(painted_.size(), 2u);
  EXPECT_TRUE(finished_.empty());
}

}  // namespace
}  // namespace tav::test
