// The PDF as the tools of a reader see it: pages and paper (pdfinfo), the
// text of every page and every PC character (pdftotext, pdffonts), the
// header, the outline and the index's links (qpdf's JSON), the text block
// on the sheet (pdftotext -bbox); a sink that fails and a document ended
// early; and what a run says when cairo, fontconfig's face or cairo's
// headers are missing, or makes no PDF at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job/listing_page.h"
#include "pdf/pdf_document.h"
#include "pdf/sheet_layout.h"
#include "support/binary_run.h"
#include "support/calendar_time.h"
#include "support/fifo_source.h"
#include "support/job_rig.h"
#include "support/json_value.h"
#include "support/listing_bytes.h"
#include "support/pdf_listing.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"
#include "text/code_page_437.h"

namespace tav::test {
namespace {

// Reads the sample in binary, so its line ends and codes above 127 reach the port as they are
// stored. A file that cannot be opened is not reported here: it gives an empty string, and the
// tests then fail on their page counts.
std::string SampleSource() {
  std::ifstream file(std::string(TAVELORN_SOURCE_DIR) + "/examples/sample.bas", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Every test here works on one file, out.pdf in folder_: Make or MakeListing writes it, and Tool,
// Qpdf, TextPages and Info read it by that name. A document must therefore be made before a tool
// is asked about it, and a test that makes several must look at each before it makes the next.
class PdfOutputTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef TAVELORN_WITH_CAIRO
    // The skip returns from SetUp, and gtest then leaves the test's body out. The PdfRunTest cases
    // further down do not use this fixture, so they run in both builds.
    GTEST_SKIP() << "built without cairo's headers: there is no PDF output to test";
#endif
    ASSERT_TRUE(folder_.ok());
  }

  // The document the feed makes, in folder/out.pdf; its state.
  PdfState Make(const std::function<void(PdfDocument&)>& feed, PdfSettings settings = {kA4Paper, kListingSheet, true, "Tavelorn 1.0"}) {
    StringSink sink;
    PdfOpening opening = OpenPdfDocument(sink, settings);
    // An ASSERT cannot stand in a function that returns a value. The failure is noted here, and
    // the state returned below, which is not Ok, ends the caller at its own ASSERT_EQ.
    EXPECT_NE(opening.document, nullptr) << opening.missing;
    if (opening.document == nullptr) return PdfState::RendererFailed;
    feed(*opening.document);
    // Finish has to come before the bytes are taken: a PDF's cross-reference table and trailer
    // stand at its end, and without them the tools would get a broken file. The state is also
    // asked for after it, so a failure while finishing counts too.
    opening.document->Finish();
    folder_.Write("out.pdf", sink.bytes());
    return opening.document->State();
  }
  PdfState MakeListing(const std::string& source, PdfSettings settings = {kA4Paper, kListingSheet, true, "Tavelorn 1.0"}) {
    // Kept in the fixture so that a test can work out the pages and index numbers it expects from
    // the same bytes the document was given.
    port_bytes_ = PortBytesOf(source);
    return Make([&](PdfDocument& document) { FeedListing(document, port_bytes_, {"sample.bas", CalendarTime(2026, 12, 22, 14, 3)}); },
                settings);
  }

  std::string Tool(const std::string& tool, std::vector<std::string> arguments) {
    // The tool is run with the test's folder, so out.pdf can be named without a path. A failed run
    // is recorded but does not stop the test, which still gets whatever was printed.
    ProgramRun run = RunProgram(tool, arguments, folder_.path(), "");
    EXPECT_EQ(run.exit_status, 0) << tool << ": " << run.errors;
    return run.output;
  }
  // What qpdf reports of the document, and that it finds nothing wrong.
  JsonValue Qpdf() {
    ProgramRun check = RunProgram("qpdf", {"--check", "out.pdf"}, folder_.path(), "");
    EXPECT_EQ(check.exit_status, 0) << check.output << check.errors;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    std::optional<JsonValue> json = JsonValue::Parse(Tool("qpdf", {"--json", "out.pdf"}));
    EXPECT_TRUE(json.has_value());
    // Output that cannot be parsed has already failed the test above; the default value only gives
    // the caller something to return with.
    return json.value_or(JsonValue());
  }
  // The text of the pages, read on a grid of the sheet's columns so that
  // pdftotext gives every blank back.
  std::vector<std::vector<std::string>> TextPages(const std::vector<std::string>& options = {},
                                                  const PaperSize& paper = kA4Paper) {
    // The paper must be the one the document was made on, as the grid is laid over it; a Letter
    // document needs it passed. With options such as -f 5 -l 5 the result holds only those pages,
    // so its index 0 is page 5.
    std::vector<std::vector<std::string>> pages = PdfTextPages(folder_.path(), "out.pdf", paper, options);
    EXPECT_FALSE(pages.empty()) << "pdftotext read nothing";
    return pages;
  }
  std::string Info() { return Tool("pdfinfo", {"out.pdf"}); }

  TempFolder folder_;
  std::string port_bytes_;
};

TEST_F(PdfOutputTest, OneSheetForEachListingPageOnThePaperGiven) {
  // Sizes are in points, 72 to the inch: Letter's 8.5 by 11 inches are 612 by 792, and A4's 210 by
  // 297 mm come to about 595.3 by 841.9, given here as 595 by 842.
  for (const auto& [paper, size] : {std::pair{kA4Paper, "595 x 842 pts (A4)"}, {kLetterPaper, "612 x 792 pts (letter)"}}) {
    ASSERT_EQ(MakeListing(SampleSource(), {paper, kListingSheet, true, "Tavelorn 1.0 (test)"}), PdfState::Ok);
    const std::string info = Info();
    // Three listing pages and the index. The newline in the text searched for keeps a count such
    // as 40 from passing as 4.
    EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       " + std::string(size)), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           sample.bas\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Tavelorn 1.0 (test)\n"), std::string::npos) << info;
    // Called for its checks alone; the JSON is not needed here.
    Qpdf();
  }
}

TEST_F(PdfOutputTest, TheTextOfEveryPageComesBackLineByLine) {
  // Without the header the first line of each page is the first row of the listing, so the pages
  // can be compared whole with those worked out from the port's bytes.
  ASSERT_EQ(MakeListing(SampleSource(), {kA4Paper, kListingSheet, false, "Tavelorn"}), PdfState::Ok);
  const std::vector<std::vector<std::string>> expected = ListingPages(port_bytes_);
  const std::vector<std::vector<std::string>> pages = TextPages();
  ASSERT_EQ(pages.size(), 4u);
  for (std::size_t page = 0; page < pages.size(); ++page) EXPECT_EQ(pages[page], expected[page]) << "page " << page + 1;
}

TEST_F(PdfOutputTest, EveryPcCharacterIsDrawnWithItsOwnGlyph) {
  std::string rows;
  std::vector<std::string> expected;
  // Eight rows of up to 32 codes, beginning at 1, 33, 65 and so on to 225. The last stops at 254,
  // so codes 0 and 255 are not tried.
  for (int first = 1; first < 256; first += 32) {
    std::string row;
    std::string shown;
    for (int code = first; code < first + 32 && code < 255; ++code) {
      // These three move the paper instead of drawing. Left in, they would shift the rows or begin
      // another sheet, and the first row therefore has 29 codes, not 32.
      if (code == '\n' || code == '\f' || code == '\r') continue;
      row += static_cast<char>(code);
      shown += Cp437Glyph(static_cast<unsigned char>(code));
    }
    rows += row + "\r\n";
    // The first row ends with code 32, a blank, which leaves no ink at the end of the line; the
    // expected text has to end at its last visible character.
    shown.erase(shown.find_last_not_of(' ') + 1);
    expected.push_back(shown);
  }
  ASSERT_EQ(Make([&](PdfDocument& document) { document.Write(rows); }, {kA4Paper, kListingSheet, false, "Tavelorn"}), PdfState::Ok);
  const std::vector<std::vector<std::string>> pages = TextPages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], expected);
  // One face for all of them, embedded: no character was drawn from
  // another font.
  const std::vector<std::string> fonts = Split(Tool("pdffonts", {"out.pdf"}), "\n");
  ASSERT_GE(fonts.size(), 3u);
  // pdffonts heads its table with two lines, the column names and the dashes, so the fonts begin
  // at index 2. The output's last newline leaves an empty piece, passed over below.
  for (std::size_t line = 2; line < fonts.size(); ++line) {
    if (fonts[line].empty()) continue;
    // The blank after the name matters: it keeps a bold or oblique face of the same family, whose
    // name goes on with a hyphen, from matching.
    EXPECT_NE(fonts[line].find("DejaVuSansMono "), std::string::npos) << fonts[line];
    EXPECT_NE(fonts[line].find(" yes "), std::string::npos) << fonts[line];
  }
}

TEST_F(PdfOutputTest, TheHeaderGivesNameDateAndPageInTheTopMargin) {
  ASSERT_EQ(MakeListing(SampleSource()), PdfState::Ok);
  // The header's smaller type is read without the rows' grid.
  std::vector<std::vector<std::string>> pages;
  for (const std::string& page : Split(Tool("pdftotext", {"-layout", "out.pdf", "-"}), "\f")) {
    pages.push_back(InkedLines(Split(page, "\n")));
  }
  ASSERT_EQ(pages.size(), 5u);  // the last after the last page's form feed
  pages.pop_back();
  // regex_match must cover the whole line, so nothing may stand before the name or after the
  // label. The label is the only group, hence match[1].
  const std::regex header("sample\\.bas +2026-12-22 14:03 +(Page [0-9]+|Index)");
  const std::vector<std::string> labels = {"Page 1", "Page 2", "Page 3", "Index"};
  for (std::size_t page = 0; page < pages.size(); ++page) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(pages[page][0], match, header)) << pages[page][0];
    EXPECT_EQ(match[1], labels[page]);
  }
  // Above the first row, which begins at the top margin.
  const std::string boxes = Tool("pdftotext", {"-bbox", "-f", "1", "-l", "1", "out.pdf", "-"});
  // pdftotext writes yMax last among a word's attributes, directly before the word itself. Its y
  // runs down from the top of the page, so a yMax below the margin's value means the name ends
  // above the first row.
  const std::regex name_box("yMax=\"([0-9.]+)\">sample\\.bas<");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(boxes, match, name_box)) << boxes;
  EXPECT_LT(std::stod(match[1]), kSheetMargin);
}

TEST_F(PdfOutputTest, TheOutlineAndTheIndexLinesLeadToThePagesTheIndexGives) {
  // Each definition begins a new page: "a" is on page 1, First with "b" on 2, Second$ on 3 and
  // Third on 4, which puts the index on page 5. The blanks around the second definition must not
  // appear in its title.
  ASSERT_EQ(MakeListing(SourceOf({"a", "SUB First (x%)", "  b", "   FUNCTION Second$  ", "SUB Third"})), PdfState::Ok);
  const std::vector<int> pages = IndexPages(port_bytes_);
  // The fixed numbers keep the later comparisons from agreeing on a wrong list. No page here runs
  // past its sheet, so the numbers the index prints are also the positions of the pages in the
  // PDF.
  ASSERT_EQ(pages, (std::vector<int>{2, 3, 4}));
  const JsonValue pdf = Qpdf();

  const JsonValue& outlines = pdf["outlines"];
  ASSERT_EQ(outlines.items().size(), 3u);
  const std::vector<std::string> titles = {"SUB First (x%)", "FUNCTION Second$", "SUB Third"};
  for (std::size_t k = 0; k < titles.size(); ++k) {
    EXPECT_EQ(outlines[k]["title"].string(), titles[k]);
    EXPECT_EQ(outlines[k]["destpageposfrom1"].number(), pages[k]);
  }

  // The links on the index page (the fifth), from the top: each leads to
  // its line's page.
  EXPECT_EQ(LinksOf(pdf, 5), pages);
  // The first link covers the first index line, the sixth row of the sheet.
  const std::vector<std::vector<std::string>> text = TextPages({"-f", "5", "-l", "5"});
  // Only page 5 was asked for, so text[0] is the index, and its last line must be the last
  // definition.
  EXPECT_NE(text[0].back().find("SUB Third"), std::string::npos);
}

TEST_F(PdfOutputTest, TheTextBlockFillsTheSheetWithinItsMargins) {
  // A row without blanks is a single word to pdftotext, so the number of words found below is the
  // number of rows. It has exactly the sheet's columns, and the loop writes exactly its lines, so
  // the block's box is that of a full sheet.
  const std::string row = std::string(kListingSheet.columns, 'M') + "\r\n";
  std::string sheet;
  for (int k = 0; k < kListingSheet.lines; ++k) sheet += row;
  for (const PaperSize& paper : {kA4Paper, kLetterPaper}) {
    SCOPED_TRACE(paper.width);
    ASSERT_EQ(Make([&](PdfDocument& document) { document.Write(sheet); }, {paper, kListingSheet, false, "Tavelorn"}), PdfState::Ok);
    const auto [left, top, right, bottom, words] = TextBlockOf(Tool("pdftotext", {"-bbox", "out.pdf", "-"}));
    EXPECT_EQ(words, kListingSheet.lines);
    // Inside the margins, and the same margin left and right.
    EXPECT_GE(left, kSheetMargin);
    EXPECT_LE(right, paper.width - kSheetMargin);
    EXPECT_NEAR(left, paper.width - right, 1);
    EXPECT_GE(top, kSheetMargin - 1);
    EXPECT_LE(bottom, paper.height - kSheetMargin + 1);
    // Filling the height between them.
    EXPECT_GE(bottom - top, 0.97 * (paper.height - 2 * kSheetMargin)) << top << " " << bottom;
  }
}

// Several hundred kilobytes of PDF: many sheets of many lines.
std::string LongSource() {
  std::vector<std::string> lines;
  // Every 500th line is a definition, from Part500 to Part20000, so the listing also has 40 index
  // entries and pages that end before they are full.
  for (int k = 1; k <= 20000; ++k) lines.push_back(k % 500 == 0 ? "SUB Part" + std::to_string(k) : "PRINT \"line " + std::to_string(k) + "\"");
  return SourceOf(lines);
}

TEST_F(PdfOutputTest, ASinkThatFailsStopsTheDocumentWhereItStands) {
  const std::string port_bytes = PortBytesOf(LongSource());
  // With no room the sink fails at the first bytes; with 200,000 it fails in the middle, after
  // many sheets have gone out.
  for (const std::size_t room : {std::size_t{0}, std::size_t{200'000}}) {
    StringSink sink(room);
    PdfOpening opening = OpenPdfDocument(sink, {kA4Paper, kListingSheet, true, "Tavelorn"});
    ASSERT_NE(opening.document, nullptr) << opening.missing;
    FeedListing(*opening.document, port_bytes, {"long.bas"});
    // Asked before Finish, so the failure must show while the listing is being fed and not only
    // when the document is closed.
    EXPECT_EQ(opening.document->State(), PdfState::SinkFailed);
    opening.document->Finish();
    // Destroying the document could still send bytes that were held back. It is done before the
    // checks, so that they cover Finish and the destructor as well, and while the sink is still
    // alive to be written to.
    opening.document.reset();
    EXPECT_EQ(sink.bytes().size(), room);
    EXPECT_EQ(sink.takes_after_failure(), 0);
  }
}

TEST_F(PdfOutputTest, ADocumentEndedEarlyIsWholeUpToItsLastSheet) {
  const std::string port_bytes = PortBytesOf(LongSource());
  // Half of the bytes, wherever that falls, so the last line may be cut in the middle.
  const std::size_t cut = port_bytes.size() / 2;
  // The listing is begun by hand and never ended: the Finish in Make is all that closes it, as
  // when a job is broken off.
  ASSERT_EQ(Make([&](PdfDocument& document) {
              document.ListingBegins({"long.bas"});
              document.Write(std::string_view(port_bytes).substr(0, cut));
            }),
            PdfState::Ok);
  const std::vector<std::vector<std::string>> expected = ListingPages(port_bytes.substr(0, cut));
  const std::string info = Info();
  EXPECT_NE(info.find("Pages:           " + std::to_string(expected.size()) + "\n"), std::string::npos) << info;
  Qpdf();
  // The last page holds what came of it, up to the line cut short.
  const std::string last_page = std::to_string(expected.size());
  std::vector<std::string> last = TextPages({"-f", last_page, "-l", last_page}).back();
  last.erase(last.begin());  // the header
  EXPECT_EQ(InkedLines(last), expected.back());
}

TEST(PdfRunTest, AMissingLibraryFaceOrBuildIsOneLineAndNoFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  folder.Write("prog.bas", SampleSource());
  std::filesystem::create_directory(folder.Path("lib"));
  // The loader looks in LD_LIBRARY_PATH first and fails on this file, so a real cairo on the
  // machine is not used in its place.
  folder.Write("lib/libcairo.so.2", "not a library");
  // This configuration takes the place of the system's and names only a folder that does not
  // exist, so fontconfig finds no face at all, whatever is installed.
  folder.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + folder.Path("no-fonts") +
                                 "</dir><cachedir>" + folder.Path("cache") + "</cachedir></fontconfig>");
  // The command is the program and its first arguments; said holds the texts that must all be in
  // its one line of error.
  struct Case {
    std::vector<std::string> command;
    std::vector<std::string> said;
  };
#ifdef TAVELORN_WITH_CAIRO
  const std::vector<Case> cases = {
      {{"env", "LD_LIBRARY_PATH=" + folder.Path("lib"), PDF_LISTING_BINARY}, {"libcairo.so.2", "Debian: libcairo2"}},
      {{"env", "FONTCONFIG_FILE=" + folder.Path("fonts.conf"), PDF_LISTING_BINARY},
       {"DejaVu Sans Mono", "Debian: fonts-dejavu-core"}},
      {{PDF_LISTING_WITHOUT_CAIRO_BINARY}, {"without PDF output", "Debian: libcairo2-dev"}},
  };
#else
  const std::vector<Case> cases = {{{PDF_LISTING_BINARY}, {"without PDF output", "Debian: libcairo2-dev"}}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.back());
    // The first word is the program to run, so only the rest are arguments. For a command of one
    // word this begins empty and gets just the source and the output.
    std::vector<std::string> arguments(c.command.begin() + 1, c.command.end());
    arguments.insert(arguments.end(), {"prog.bas", "out.pdf"});
    const ProgramRun run = RunProgram(c.command.front(), arguments, folder.path(), "");
    EXPECT_EQ(run.exit_status, 68);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    for (const std::string& text : c.said) EXPECT_NE(run.errors.find(text), std::string::npos) << run.errors;
    // The driver opens its output at the first bytes of the document, and none of these runs gets
    // that far.
    EXPECT_FALSE(folder.Exists("out.pdf"));
  }
}

TEST(PdfRunTest, AListingToAFileNeverMapsCairo) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // The source is a pipe that the test holds open, so the program is still waiting for more of it,
  // and still running, when its memory map is read.
  FifoSource source(folder, "slow.bas");
  ASSERT_TRUE(source.ok());
  StartedProgram program(TAVELORN_BINARY, {}, folder.path(), "slow\nslow.lst\n");
  ASSERT_TRUE(source.Feed("PRINT 1\r\n"));
  // Once the listing file exists the program has chosen its output, so whatever it loads for that
  // choice would be in the map by now.
  ASSERT_TRUE(WaitUntil([&] { return folder.Exists("slow.lst"); }));
  const std::string maps = RunProgram("cat", {"/proc/" + std::to_string(program.pid()) + "/maps"}, "/", "").output;
  // Shows that a real map was read: an empty one would pass both of the checks for absence that
  // follow.
  EXPECT_NE(maps.find("libc.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libcairo"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libfontconfig"), std::string::npos) << maps;
  // Ends the source. Without it the program would go on waiting for input and Finish would have no
  // exit to report.
  source.Close();
  EXPECT_EQ(program.Finish().exit_status, 0);
}

}  // namespace
}  // namespace tav::test
