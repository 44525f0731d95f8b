// PDFs made by the built program, read by the tools a reader has: one
// sheet for each listing page with its text (pdfinfo, pdftotext), the
// header with the source's date, one document of several sources with a
// bookmark for each and links on their index pages (qpdf's JSON), the text
// block on A4 and Letter (pdftotext -bbox); a break, a reader that leaves,
// a device that fills up, and a missing library or face.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "pdf/paper_size.h"
#include "pdf/sheet_layout.h"
#include "support/binary_run.h"
#include "support/calendar_time.h"
#include "support/fifo_source.h"
#include "support/json_value.h"
#include "support/listing_bytes.h"
#include "support/pdf_listing.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

// A program of several pages with three definitions and PC characters, no
// line longer than a body line.
std::string ProgramSource(const std::string& name) {
  std::vector<std::string> lines = {"' " + name + " \xC9\xCD\xCD\xBB \xB3 \xB0\xB1\xB2 \xE1\xE3\xF8"};
  for (int k = 1; k <= 70; ++k) lines.push_back("PRINT \"" + name + " main " + std::to_string(k) + "\"");
  lines.push_back("SUB First (x%)");
  for (int k = 1; k <= 30; ++k) lines.push_back("  PRINT x% * " + std::to_string(k));
  lines.push_back("END SUB");
  lines.push_back("  FUNCTION Second$ (a$)  ");
  for (int k = 1; k <= 80; ++k) lines.push_back("  Second$ = a$ + \"" + std::to_string(k) + "\"");
  lines.push_back("END FUNCTION");
  return SourceOf(lines);
}

int PageCount(const std::string& listing) { return static_cast<int>(std::count(listing.begin(), listing.end(), '\f')) + 1; }

class PdfCommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef TAVELORN_WITH_CAIRO
    GTEST_SKIP() << "built without cairo's headers: there is no PDF output to test";
#endif
    ASSERT_TRUE(folder_.ok());
    folder_.Write("prog.bas", ProgramSource("prog"));
  }

  ProgramRun Tavelorn(const std::vector<std::string>& words) {
    return RunProgram(TAVELORN_BINARY, words, folder_.path(), "");
  }
  // The listing of the source as a file, for what the PDF must show.
  std::string Listing(const std::string& source) {
    const ProgramRun run = Tavelorn({"-o", "listing.lst", source});
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    return folder_.Read("listing.lst");
  }
  std::string Tool(const std::string& tool, const std::vector<std::string>& arguments) {
    const ProgramRun run = RunProgram(tool, arguments, folder_.path(), "");
    EXPECT_EQ(run.exit_status, 0) << tool << ": " << run.errors;
    return run.output;
  }

  TempFolder folder_;
};

// One sheet for each listing page, on the paper asked, its text the
// listing's lines, PC characters included.
TEST_F(PdfCommandLineTest, OneSheetForEachListingPageWithItsText) {
  const std::string listing = Listing("prog.bas");
  const std::string pages = "Pages:           " + std::to_string(PageCount(listing)) + "\n";
  for (const auto& [name, paper, size] : {std::tuple{"a4", kA4Paper, "595 x 842 pts (A4)"},
                                          std::tuple{"Letter", kLetterPaper, "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(name);
    const ProgramRun run = Tavelorn({"--no-header", "--paper", name, "-o", "prog.pdf", "prog.bas"});
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::string info = Tool("pdfinfo", {"prog.pdf"});
    EXPECT_NE(info.find(pages), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       " + std::string(size)), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           prog.bas\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Tavelorn release "), std::string::npos) << info;
    EXPECT_EQ(PdfTextPages(folder_.path(), "prog.pdf", paper), ListingPages(listing));
  }
}

// The header of each sheet: the source as named, its modification date in
// local time, the page; the index page is labelled so.
TEST_F(PdfCommandLineTest, TheHeaderGivesTheSourceItsDateAndThePage) {
  std::tm modified = CalendarTime(2025, 3, 4, 5, 6);
  modified.tm_isdst = -1;
  const timeval times[2] = {{std::mktime(&modified), 0}, {std::mktime(&modified), 0}};
  ASSERT_EQ(utimes(folder_.Path("prog.bas").c_str(), times), 0);
  ASSERT_EQ(Tavelorn({"-o", "prog.pdf", "prog"}).exit_status, 0);
  std::vector<std::string> labels;
  for (int page = 1; page < PageCount(Listing("prog.bas")); ++page) labels.push_back("Page " + std::to_string(page));
  labels.push_back("Index");
  const std::vector<std::string> pages = Split(Tool("pdftotext", {"-layout", "prog.pdf", "-"}), "\f");
  ASSERT_EQ(pages.size(), labels.size() + 1);  // the last after the last page's form feed
  for (std::size_t page = 0; page < labels.size(); ++page) {
    const std::vector<std::string> lines = InkedLines(Split(pages[page], "\n"));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("prog\\.bas +2025-03-04 05:06 +" + labels[page])))
        << lines[0];
  }
}

// Several sources make one PDF: each listing begins on a sheet of its own
// under a bookmark of its own, which holds a bookmark for each of its
// definitions, and the lines of each index page lead to their sheets.
TEST_F(PdfCommandLineTest, SeveralSourcesMakeOnePdfWithABookmarkForEach) {
  folder_.Write("other.bas", ProgramSource("other") + SourceOf({"SUB Third"}));
  const std::vector<std::string> listings = {Listing("prog.bas"), Listing("other.bas")};
  ASSERT_EQ(Tavelorn({"-o", "both.pdf", "prog", "other.bas"}).exit_status, 0);
  EXPECT_NE(Tool("pdfinfo", {"both.pdf"}).find("Title:           prog.bas, other.bas\n"), std::string::npos);
  const std::optional<JsonValue> json = JsonValue::Parse(Tool("qpdf", {"--json", "both.pdf"}));
  ASSERT_TRUE(json.has_value());
  const JsonValue& pdf = *json;
  const std::vector<std::string> names = {"prog.bas", "other.bas"};
  const JsonValue& outlines = pdf["outlines"];
  ASSERT_EQ(outlines.items().size(), names.size());
  int first_sheet = 1;
  for (std::size_t source = 0; source < names.size(); ++source) {
    SCOPED_TRACE(names[source]);
    const std::vector<int> pages = IndexPages(listings[source]);
    const JsonValue& bookmark = outlines[source];
    EXPECT_EQ(bookmark["title"].string(), names[source]);
    EXPECT_EQ(bookmark["destpageposfrom1"].number(), first_sheet);
    ASSERT_EQ(bookmark["kids"].items().size(), pages.size());
    const int index_sheet = first_sheet + PageCount(listings[source]) - 1;
    const std::vector<int> links = LinksOf(pdf, index_sheet);
    ASSERT_EQ(links.size(), pages.size());
    for (std::size_t k = 0; k < pages.size(); ++k) {
      EXPECT_EQ(bookmark["kids"][k]["destpageposfrom1"].number(), first_sheet + pages[k] - 1) << k;
      EXPECT_EQ(links[k], first_sheet + pages[k] - 1) << k;
    }
    first_sheet = index_sheet + 1;
  }
  EXPECT_EQ(outlines[0]["kids"][0]["title"].string(), "SUB First (x%)");
  EXPECT_EQ(outlines[0]["kids"][1]["title"].string(), "FUNCTION Second$ (a$)");
}

// A full page fills its sheet's height inside the half-inch margins, the
// block standing in the middle of the width, on A4 and on Letter.
TEST_F(PdfCommandLineTest, TheTextFillsTheSheetWithinItsMargins) {
  folder_.Write("full.bas", SourceOf(std::vector<std::string>(61, std::string(76, 'M'))));
  for (const PaperSize& paper : {kA4Paper, kLetterPaper}) {
    SCOPED_TRACE(paper.width);
    const std::string name = paper == kA4Paper ? "a4" : "letter";
    ASSERT_EQ(Tavelorn({"--no-header", "--paper=" + name, "-o", "full.pdf", "full.bas"}).exit_status, 0);
    const auto [left, top, right, bottom, words] =
        TextBlockOf(Tool("pdftotext", {"-bbox", "-f", "1", "-l", "1", "full.pdf", "-"}));
    EXPECT_EQ(words, 64);  // the body lines and the footer's dashes and number
    EXPECT_GE(left, kSheetMargin);
    EXPECT_LE(right, paper.width - kSheetMargin);
    EXPECT_GE(top, kSheetMargin - 1);
    EXPECT_LE(bottom, paper.height - kSheetMargin + 1);
    // From the third row (after the opening line's two line feeds) to the
    // last, the footer's, of the 65 the height is shared out among.
    EXPECT_GE(bottom - top, 62.0 / 65 * (paper.height - 2 * kSheetMargin)) << top << " " << bottom;
  }
}

// Ctrl-C, SIGTERM or SIGHUP while the program waits for more of its source
// end the PDF after the last line as a whole document, with the signal's
// status.
TEST_F(PdfCommandLineTest, ASignalEndsThePdfAsAWholeDocument) {
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
    SCOPED_TRACE(status);
    const std::string name = "slow" + std::to_string(status);
    FifoSource source(folder_, name + ".bas");
    ASSERT_TRUE(source.ok());
    StartedProgram program(TAVELORN_BINARY, {"--no-header", "-o", name + ".pdf", name}, folder_.path(), "");
    ASSERT_TRUE(source.Feed(SourceOf(NumberedLines(150))));
    ASSERT_TRUE(WaitUntil([&] { return source.Drained() && program.MainWaitsInPoll(); }));
    ASSERT_EQ(kill(program.pid(), signal), 0);
    const ProgramRun run = program.Finish();
    EXPECT_EQ(run.exit_status, status) << run.errors;
    EXPECT_EQ(run.errors, "");
    const ProgramRun check = RunProgram("qpdf", {"--check", name + ".pdf"}, folder_.path(), "");
    EXPECT_EQ(check.exit_status, 0) << check.output << check.errors;
    const std::vector<std::vector<std::string>> pages = PdfTextPages(folder_.path(), name + ".pdf", kA4Paper);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages.back().back(), "line 150");
  }
}

// A reader of standard output that leaves ends the run quietly; a device
// that fills up gives the code a listing's bytes would.
TEST_F(PdfCommandLineTest, AReaderThatLeavesOrADeviceThatFillsUp) {
  folder_.Write("big.bas", SourceOf(NumberedLines(20000)));
  const ProgramRun head = RunProgram(
      "bash", {"-c", "\"$0\" --pdf -o - big.bas | head -c 100 > /dev/null; echo ${PIPESTATUS[0]}", TAVELORN_BINARY},
      folder_.path(), "");
  EXPECT_EQ(head.output, "141\n");
  EXPECT_EQ(head.errors, "");
  const ProgramRun text = Tavelorn({"-o", "/dev/full", "big.bas"});
  const ProgramRun pdf = Tavelorn({"--pdf", "-o", "/dev/full", "big.bas"});
  EXPECT_EQ(pdf.exit_status, text.exit_status);
  EXPECT_EQ(pdf.errors, text.errors);
  EXPECT_EQ(pdf.errors, "tavelorn: /dev/full: Device I/O error\n");
}

// Without cairo or without the face, the run says in one line what is
// missing and which Debian package brings it, exits 68, and opens no file:
// none is made, and one that was there stays as it was.
TEST_F(PdfCommandLineTest, AMissingLibraryOrFaceIsOneLineAndNoFile) {
  std::filesystem::create_directory(folder_.Path("lib"));
  folder_.Write("lib/libcairo.so.2", "not a library");
  folder_.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + folder_.Path("no-fonts") +
                                  "</dir><cachedir>" + folder_.Path("cache") + "</cachedir></fontconfig>");
  folder_.Write("kept.pdf", "what was there");
  struct Case {
    std::string setting;
    std::string said;
  };
  for (const Case& c : {Case{"LD_LIBRARY_PATH=" + folder_.Path("lib"), "Debian: libcairo2"},
                        Case{"FONTCONFIG_FILE=" + folder_.Path("fonts.conf"), "Debian: fonts-dejavu-core"}}) {
    SCOPED_TRACE(c.setting);
    for (const std::string destination : {"new.pdf", "kept.pdf"}) {
      const ProgramRun run =
          RunProgram("env", {c.setting, TAVELORN_BINARY, "-o", destination, "prog.bas"}, folder_.path(), "");
      EXPECT_EQ(run.exit_status, 68);
      EXPECT_TRUE(run.errors.starts_with("tavelorn: " + destination + ": Device unavailble: ")) << run.errors;
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
      EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(folder_.Exists("new.pdf"));
    EXPECT_EQ(folder_.Read("kept.pdf"), "what was there");
  }
}

}  // namespace
}  // namespace tav::test
