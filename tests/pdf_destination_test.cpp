// PDF destinations on the in-memory platform: which destinations get a PDF
// in place of the listing's bytes, on which paper, what a printer is asked
// for, and how a destination that fills up or fails, a reader that has
// gone and a break end a PDF.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "pdf/paper_size.h"
#include "support/binary_run.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

// A listing of many pages, with definitions: 200 KB of bytes, and nearly
// as much PDF.
std::string LongSource() {
  std::vector<std::string> lines;
  for (int k = 1; k <= 10000; ++k) {
    lines.push_back(k % 400 == 0 ? "SUB Part" + std::to_string(k) : "PRINT \"line " + std::to_string(k) + "\"");
  }
  return SourceOf(lines);
}

// Where a run's destination is read back: a file of C:\WORK, "-" for
// standard output, "LPT1" for the printer port.
struct PdfRig : JobRig {
  explicit PdfRig(const std::string& source = SourceOf({"PRINT 1", "SUB Main", "PRINT 2"})) {
    platform.AddFile("C:\\WORK\\PROG.BAS", source);
    platform.AddFile("C:\\WORK\\NOTES.PDF", SourceOf({"notes"}));
    platform.InstallPrinter(1);
  }
  std::string Written(const std::string& where) const {
    if (where == "-") return platform.StandardOutputFileBytes();
    if (where == "LPT1") return platform.PrinterBytes(1);
    return platform.FileBytes("C:\\WORK\\" + where).value_or("");
  }
};

bool IsPdf(const std::string& bytes) { return bytes.starts_with("%PDF-") && bytes.ends_with("%%EOF\n"); }

// The paper of the document's first sheet, "width x height".
std::string PaperOf(const std::string& pdf) {
  std::smatch box;
  if (!std::regex_search(pdf, box, std::regex("/MediaBox \\[ 0 0 ([0-9]+) ([0-9]+) \\]"))) return "none";
  return box[1].str() + " x " + box[2].str();
}

class PdfDestinationTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef TAVELORN_WITH_CAIRO
    GTEST_SKIP() << "built without cairo's headers: there is no PDF output to test";
#endif
  }
};

// A name ending in .pdf in any case, or --pdf, makes the command line's
// destination a PDF, a file or standard output; a printer makes one where
// the run asks it, or in text mode where its printer takes PDF documents.
// The dialogue's files and raw printers keep the listing's bytes, and a
// PDF named as a source is read as any file.
TEST_F(PdfDestinationTest, WhichDestinationsGetAPdf) {
  struct Case {
    std::vector<std::string> words;  // none: the dialogue, answered prog and answer
    std::string answer;
    bool printer_takes_pdf;
    std::string written;
    bool pdf;
    PrintFormat format;  // the printer's request, where a printer is opened
  };
  const std::vector<Case> cases = {
      {{"-o", "out.pdf", "prog"}, "", false, "OUT.PDF", true, PrintFormat::Text},
      {{"-o", "Out.PDF", "prog"}, "", false, "OUT.PDF", true, PrintFormat::Text},
      {{"--pdf", "-o", "out.lst", "prog"}, "", false, "OUT.LST", true, PrintFormat::Text},
      {{"--pdf", "-o", "-", "prog"}, "", false, "-", true, PrintFormat::Text},
      {{"-o", "out.lst", "prog"}, "", false, "OUT.LST", false, PrintFormat::Text},
      {{"-o", "-", "prog"}, "", false, "-", false, PrintFormat::Text},
      {{"-o", "out.lst", "notes.pdf"}, "", false, "OUT.LST", false, PrintFormat::Text},
      {{}, "out.pdf", false, "OUT.PDF", false, PrintFormat::Text},
      {{"prog"}, "", false, "LPT1", false, PrintFormat::PdfWhereTaken},
      {{"--pdf", "prog"}, "", false, "LPT1", true, PrintFormat::Pdf},
      {{"prog"}, "", true, "LPT1", true, PrintFormat::PdfWhereTaken},
      {{"-d", "Office", "prog"}, "", true, "LPT1", true, PrintFormat::PdfWhereTaken},
      {{}, "lpt1:", true, "LPT1", true, PrintFormat::PdfWhereTaken},
      {{"-o", "lpt1:bin", "prog"}, "", true, "LPT1", false, PrintFormat::Text},
      {{"-r", "prog"}, "", true, "LPT1", false, PrintFormat::Text},
  };
  for (const Case& c : cases) {
    const std::string what = c.words.empty() ? "the dialogue to " + c.answer : ::testing::PrintToString(c.words);
    PdfRig rig;
    if (c.printer_takes_pdf) rig.platform.SetPrinterTakesPdf(1);
    const int status = c.words.empty() ? rig.Run("prog\r" + c.answer + "\r") : rig.RunWords(c.words);
    EXPECT_EQ(status, 0) << what << rig.platform.StandardError();
    const std::string written = rig.Written(c.written);
    EXPECT_EQ(IsPdf(written), c.pdf) << what << ": " << written.substr(0, 40);
    if (!c.pdf) {
      EXPECT_NE(written.find("Subroutine Index Listing"), std::string::npos) << what;
    }
    if (c.written == "LPT1") {
      EXPECT_EQ(rig.platform.LastPrintRequest()->format, c.format) << what;
    }
  }
}

// The paper --paper names, else the printer's, else the system's.
TEST_F(PdfDestinationTest, PaperAskedElseThePrintersElseTheSystems) {
  struct Case {
    std::vector<std::string> words;
    std::optional<PaperSize> printer_paper;  // a printer that takes PDF documents, on this paper
    std::optional<std::string> system_paper;
    std::string written;
    std::string paper;
  };
  const std::vector<Case> cases = {
      {{"-o", "out.pdf", "prog"}, std::nullopt, "letter", "OUT.PDF", "612 x 792"},
      {{"-o", "out.pdf", "prog"}, std::nullopt, std::nullopt, "OUT.PDF", "595 x 842"},
      {{"--paper=A5", "-o", "out.pdf", "prog"}, std::nullopt, "letter", "OUT.PDF", "420 x 595"},
      {{"prog"}, PaperSize{612, 1008}, "a4", "LPT1", "612 x 1008"},
      {{"--paper", "letter", "prog"}, PaperSize{612, 1008}, "a4", "LPT1", "612 x 792"},
      {{"prog"}, std::nullopt, "letter", "LPT1", "612 x 792"},
  };
  for (const Case& c : cases) {
    PdfRig rig;
    rig.platform.SetPrinterTakesPdf(1, c.printer_paper);
    rig.platform.SetPaperSettings({.variable = c.system_paper});
    EXPECT_EQ(rig.RunWords(c.words), 0) << ::testing::PrintToString(c.words);
    EXPECT_EQ(PaperOf(rig.Written(c.written)), c.paper) << ::testing::PrintToString(c.words);
  }
}

// A PDF that its destination cannot take whole ends with the code the
// listing's bytes would end with at the same byte, one line on standard
// error, and the destination holding what was written before it: a disk
// that fills up, a write that fails, a printer's fault; a reader of
// standard output that has gone ends the run quietly.
TEST_F(PdfDestinationTest, ADestinationThatFailsMidwayGivesTheListingsCode) {
  PdfRig whole(LongSource());
  ASSERT_EQ(whole.RunWords({"-o", "out.pdf", "prog"}), 0);
  const std::string pdf = whole.Written("OUT.PDF");
  const std::size_t cut = 100'000;
  ASSERT_GT(pdf.size(), cut + 64 * 1024);  // the cut comes a block of cairo's or more before the end
  struct Case {
    std::vector<std::string> words;  // the PDF's run; the listing's is the same without --pdf, to out.lst
    void (*plan)(PdfRig& rig, std::size_t byte);
    std::string written;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {{"-o", "out.pdf", "prog"}, [](PdfRig& rig, std::size_t byte) { rig.files.ShortWriteAtByte(byte); }, "OUT.PDF",
       "tavelorn: out.pdf: Disk full\n"},
      {{"-o", "out.pdf", "prog"},
       [](PdfRig& rig, std::size_t byte) { rig.files.FailWriteAtByte(byte, Condition::WriteFault); }, "OUT.PDF",
       "tavelorn: out.pdf: Device fault\n"},
      {{"--pdf", "prog"}, [](PdfRig& rig, std::size_t byte) { rig.files.FailWriteAtByte(byte, Condition::OutOfPaper); },
       "LPT1", "tavelorn: LPT1: Out of Paper\n"},
      {{"--pdf", "-o", "-", "prog"},
       [](PdfRig& rig, std::size_t byte) { rig.files.FailWriteAtByte(byte, Condition::ReaderGone); }, "-", ""},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.words);
    PdfRig text(LongSource());
    c.plan(text, cut);
    std::vector<std::string> text_words;
    for (const std::string& word : c.words) {
      if (word != "--pdf") text_words.push_back(word == "out.pdf" ? "out.lst" : word);
    }
    const int text_status = text.RunWords(text_words);
    EXPECT_NE(text_status, 0) << what;

    PdfRig rig(LongSource());
    c.plan(rig, cut);
    EXPECT_EQ(rig.RunWords(c.words), text_status) << what;
    EXPECT_EQ(rig.platform.StandardError(), c.errors) << what;
    EXPECT_TRUE(rig.Written(c.written) == pdf.substr(0, cut - 1)) << what;
    EXPECT_EQ(rig.platform.OpenFileCount(), 0) << what;
  }
}

// A break, or a request to end, stops the listing after a line, and the
// PDF ends there as a whole document: every sheet complete, the last one
// holding the lines up to the one in progress.
TEST_F(PdfDestinationTest, ABreakEndsThePdfAsAWholeDocument) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  for (const int status : {130, 143, 129}) {
    PdfRig rig(SourceOf(NumberedLines(200)));
    rig.platform.RequestBreakAtCall(101);  // after the 100th line: the first call comes before the listing
    rig.platform.SetBreakExitStatus(status);
    EXPECT_EQ(rig.RunWords({"--no-header", "-o", "out.pdf", "prog"}), status);
    folder.Write("out.pdf", rig.Written("OUT.PDF"));
    const ProgramRun check = RunProgram("qpdf", {"--check", "out.pdf"}, folder.path(), "");
    EXPECT_EQ(check.exit_status, 0) << check.output << check.errors;
    const std::vector<std::vector<std::string>> pages = PdfTextPages(folder.path(), "out.pdf", kA4Paper);
    ASSERT_EQ(pages.size(), 2u) << status;
    EXPECT_EQ(pages[1].back(), "line 100") << status;
  }
}

}  // namespace
}  // namespace tav::test
