// Whole listings on the in-memory platform, compared byte for byte: pages,
// long lines, definitions and the index page, on a disk file, on a printer
// port and on a system device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job/subroutine_index.h"
#include "job/listing_page.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"

namespace tav::test {
namespace {

using test::Body;
using test::Fillers;
using test::FormFeed;
using test::IndexHead;
using test::IndexLine;
using test::L;
using test::Opening;
using test::PageBreak;

std::string Lines(int count, const std::string& prefix = "line ") {
  std::string source;
  for (int i = 1; i <= count; ++i) source += prefix + std::to_string(i) + "\r\n";
  return source;
}

TEST(Listing, ThreeLinesOnADiskFile) {
  JobRig rig;
  std::string listing = rig.ListToFile("a\r\nb\r\nc\r\n");
  EXPECT_EQ(listing, "\r\r\n  a\r\n  b\r\n  c\r\n\f\r\n" + IndexHead("prog.bas"));
  EXPECT_EQ(rig.last_status, 0);
}

TEST(Listing, EmptySourceGivesOpeningFormFeedAndIndex) {
  JobRig rig;
  EXPECT_EQ(rig.ListToFile(""), Opening() + FormFeed() + IndexHead("prog.bas"));
}

TEST(Listing, SixtyOneLinesFillPageOne) {
  JobRig rig;
  std::string expected = Opening();
  for (int i = 1; i <= 61; ++i) expected += Body("line " + std::to_string(i));
  expected += PageBreak(1) + FormFeed() + IndexHead("prog.bas");
  EXPECT_EQ(rig.ListToFile(Lines(61)), expected);
}

TEST(Listing, LongLinesGetOneContinuationLine) {
  struct Case {
    std::size_t length;
    std::string continuation;  // empty: none
  };
  for (const Case& c : {Case{76, ""}, Case{77, "x"}, Case{155, std::string(79, 'x')},
                        Case{300, std::string(224, 'x')}}) {
    JobRig rig;
    std::string line(c.length, 'x');
    std::string expected = Opening() + Body(line.substr(0, 76));
    if (!c.continuation.empty()) expected += L(" " + c.continuation);
    expected += FormFeed() + IndexHead("prog.bas");
    EXPECT_EQ(rig.ListToFile(line + "\r\n"), expected) << c.length;
  }
}

TEST(Listing, PageBreakFallsBetweenBodyAndContinuation) {
  JobRig rig;
  std::string long_line(100, 'y');
  std::string expected = Opening();
  for (int i = 1; i <= 60; ++i) expected += Body("line " + std::to_string(i));
  expected += Body(long_line.substr(0, 76)) + PageBreak(1) + L(" " + long_line.substr(76)) + FormFeed() +
              IndexHead("prog.bas");
  EXPECT_EQ(rig.ListToFile(Lines(60) + long_line + "\r\n"), expected);
}

TEST(Listing, DefinitionOnTheFirstLineStartsPageTwo) {
  JobRig rig;
  std::string expected = Opening() + Fillers(61) + PageBreak(1) + Body("SUB Main") + FormFeed() +
                         IndexHead("prog.bas") + IndexLine(2, "SUB Main");
  EXPECT_EQ(rig.ListToFile("SUB Main\r\n"), expected);
}

TEST(Listing, DefinitionsInARowAfterALongLine) {
  JobRig rig;
  std::string long_line(300, 'z');
  // The only SUB of this definition stands after column 70.
  std::string late_sub = std::string(72, '.') + " SUB";
  std::string source = "a\r\n" + long_line + "\r\nFUNCTION Area! (r!)\r\nSUB Two\r\n" + late_sub + "\r\n";
  std::string expected = Opening() + Body("a") + Body(long_line.substr(0, 76)) + L(" " + long_line.substr(76)) +
                         Fillers(58) + PageBreak(1) + Body("FUNCTION Area! (r!)") + Fillers(60) + PageBreak(2) +
                         Body("SUB Two") + Fillers(60) + PageBreak(3) + Body(late_sub) + FormFeed() +
                         IndexHead("prog.bas") + IndexLine(2, "FUNCTION Area! (r!)") + IndexLine(3, "SUB Two") +
                         IndexLine(4, late_sub.substr(0, 70));
  EXPECT_EQ(rig.ListToFile(source), expected);
}

TEST(Listing, DefinitionWhenSixtyLinesAreOnThePage) {
  JobRig rig;
  std::string expected = Opening();
  for (int i = 1; i <= 60; ++i) expected += Body("line " + std::to_string(i));
  expected += Fillers(1) + PageBreak(1) + Body("SUB Last") + FormFeed() + IndexHead("prog.bas") +
              IndexLine(2, "SUB Last");
  EXPECT_EQ(rig.ListToFile(Lines(60) + "SUB Last\r\n"), expected);
}

// The printer port's text rules: every CR reaches the paper as CR LF, and a
// line breaks once a printable byte brings the column to 80.
TEST(Listing, OnAPrinterPort) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  std::string line155(155, 'p');
  std::string line300(300, 'q');
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\n" + line155 + "\r\n" + line300 + "\r\n");
  ASSERT_EQ(rig.Run("prog\r\r"), 0);
  std::string expected = "\r\n\r\n" + Body("a") + Body(line155.substr(0, 76)) + L(" " + line155.substr(76)) +
                         L("") + Body(line300.substr(0, 76)) + L(" " + line300.substr(76, 79)) +
                         L(line300.substr(155, 80)) + L(line300.substr(235)) + FormFeed() + IndexHead("prog.bas");
  EXPECT_EQ(rig.platform.PrinterBytes(1), expected);
}

// On a printer port every line ends in CR LF as on a disk file; only the
// opening line differs, feeding the paper twice. Index lines of 78
// characters are not broken.
TEST(Listing, DefinitionsAndIndexOnAPrinterPort) {
  const std::string source = "a\r\nSUB Main\r\n" + std::string(300, 'q') + "\r\nFUNCTION F\r\nb\r\n";
  JobRig disk;
  std::string on_disk = disk.ListToFile(source);
  JobRig printer;
  printer.platform.InstallPrinter(1);
  printer.platform.AddFile("C:\\WORK\\PROG.BAS", source);
  ASSERT_EQ(printer.Run("prog\r\r"), 0);
  std::string printed = printer.platform.PrinterBytes(1);
  std::string expected = "\r\n\r\n" + on_disk.substr(3);
  // The 300-character line's continuation prints as 80, 80 and 65 characters.
  std::size_t continuation = expected.find(" " + std::string(224, 'q'));
  ASSERT_NE(continuation, std::string::npos);
  expected.insert(continuation + 160, "\r\n");
  expected.insert(continuation + 80, "\r\n");
  EXPECT_EQ(printed, expected);
  EXPECT_NE(printed.find(IndexLine(2, "SUB Main") + IndexLine(3, "FUNCTION F")), std::string::npos);
}

// Through the spooler each page is set on one sheet of paper: the sheet
// that a printer port's job asks for must hold every page of a listing on
// the port, full pages and a line the port breaks at its width among them.
TEST(Listing, EveryPageOnAPrinterPortFitsTheSheetItsJobAsksFor) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  std::string source;
  for (int i = 0; i < 2 * 61; ++i) source += std::string(76, 'w') + "\r\n";
  source += std::string(300, 'q') + "\r\n";
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", source);
  ASSERT_EQ(rig.Run("prog\r\r"), 0);
  const std::string printed = rig.platform.PrinterBytes(1);
  int most_lines = 0;
  int widest = 0;
  for (std::size_t start = 0, end = 0; start <= printed.size(); start = end + 1) {
    end = std::min(printed.find('\f', start), printed.size());
    const std::string_view sheet(printed.data() + start, end - start);
    most_lines = std::max(most_lines, static_cast<int>(std::count(sheet.begin(), sheet.end(), '\n')));
    for (std::size_t from = 0, line_end = 0; from < sheet.size(); from = line_end + 2) {
      line_end = std::min(sheet.find("\r\n", from), sheet.size());
      widest = std::max(widest, static_cast<int>(line_end - from));
    }
  }
  ASSERT_EQ(most_lines, 65);  // two lines above the body, 61 body lines, the empty line and the footer
  ASSERT_EQ(widest, 80);      // the printer width
  const PrintSheet asked = rig.platform.LastPrintRequest().value().sheet;
  EXPECT_EQ(asked.lines, most_lines);
  EXPECT_EQ(asked.columns, widest);
}

// Every way to a printer port opens it with the listing's request: the
// source's name as the title, the port and mode its name gives, the sheet.
TEST(Listing, PrinterPortsOpenWithTheListingsRequest) {
  struct Case {
    const char* destination;
    int port;
    bool raw;
  };
  for (const Case& c : {Case{"lpt1:", 1, false}, Case{"LPT2:BIN", 2, true}, Case{"prn", 1, false},
                        Case{"lpt3", 3, false}, Case{"\\ANY\\LPT2.TXT", 2, false}}) {
    JobRig rig;
    for (int port = 1; port <= 3; ++port) rig.platform.InstallPrinter(port);
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\n");
    ASSERT_EQ(rig.Run(std::string("prog\r") + c.destination + "\r"), 0) << c.destination;
    const std::optional<PrintRequest> request = rig.platform.LastPrintRequest();
    ASSERT_TRUE(request.has_value()) << c.destination;
    EXPECT_EQ(request->port, c.port) << c.destination;
    EXPECT_EQ(request->raw, c.raw) << c.destination;
    EXPECT_EQ(request->title, "prog.bas") << c.destination;
    EXPECT_EQ(request->sheet.columns, kListingSheet.columns) << c.destination;
    EXPECT_EQ(request->sheet.lines, kListingSheet.lines) << c.destination;
    EXPECT_FALSE(rig.platform.PrinterBytes(c.port).empty()) << c.destination;
  }
}

TEST(Listing, LongSourceNameMovesToTheNextLineOnAPrinter) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  std::string name = std::string(48, 'D') + "\\P.BAS";  // 54 characters after column 29
  rig.platform.AddDirectory("C:\\WORK\\" + name.substr(0, 8) + "." + name.substr(8, 3));
  rig.platform.AddFile("C:\\WORK\\DDDDDDDD.DDD\\P.BAS", "");
  ASSERT_EQ(rig.Run(name + "\r\r"), 0);
  std::string printed = rig.platform.PrinterBytes(1);
  std::string title = std::string(29, ' ') + "\r\n" + name + "\r\n";
  EXPECT_NE(printed.find("\f\r\n" + title), std::string::npos) << printed;
}

// LPT1 without a colon is a system device: no breaks, no byte 26.
TEST(Listing, OnASystemDevice) {
  JobRig rig;
  rig.platform.AddCharacterDevice("LPT1");
  std::string line(100, 'd');
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", line + "\x1a" + "\r\n");
  ASSERT_EQ(rig.Run("prog\rlpt1\r"), 0);
  EXPECT_EQ(rig.platform.DeviceOutput("LPT1"), Opening() + Body(line.substr(0, 76)) + L(" " + line.substr(76)) +
                                                   FormFeed() + IndexHead("prog.bas"));
}

TEST(Listing, ExistingDestinationHoldsExactlyTheNewListing) {
  JobRig rig;
  rig.platform.AddFile("C:\\WORK\\PROG.LST", std::string(10000, '#'));
  EXPECT_EQ(rig.ListToFile("a\r\n"), Opening() + Body("a") + FormFeed() + IndexHead("prog.bas"));
}

TEST(Listing, ProgressRowShowsTheLastLineNumber) {
  JobRig rig;
  rig.platform.SetStandardOutputRedirected(false);
  rig.ListToFile(Lines(500));
  EXPECT_EQ(rig.platform.ScreenShown().RowText(1), "printing line # 500");
  EXPECT_EQ(rig.platform.ScreenShown().Row(1).substr(0, 21), "printing line # 500  ");
}

// Ctrl-C while the listing runs: the line in progress is finished, then
// the run ends as usual, keeping what was written, without the index page.
// The first check comes once the names are known, then one per line.
TEST(Listing, BreakStopsAfterTheLineInProgress) {
  JobRig rig;
  rig.platform.RequestBreakAtCall(4);
  EXPECT_EQ(rig.ListToFile(Lines(10)), Opening() + Body("line 1") + Body("line 2") + Body("line 3"));
  EXPECT_EQ(rig.last_status, 130);
  EXPECT_EQ(rig.platform.OpenFileCount(), 0);
}

// A break pressed before the names are known ends the run before anything
// is opened.
TEST(Listing, BreakBeforeTheOpeningOpensNothing) {
  JobRig rig;
  rig.platform.RequestBreakAtCall(1);
  rig.ListToFile(Lines(3));
  EXPECT_EQ(rig.last_status, 130);
  EXPECT_FALSE(rig.platform.Exists("C:\\WORK\\PROG.LST"));
  EXPECT_EQ(rig.files.CallCount(), 0);
}

// A channel operation that the break key ended (a read of the source, a
// write that waited for the device) gives up without an error code: no
// message, no beep; the run ends as after a break, keeping what was written.
TEST(Listing, OperationEndedByTheBreakKeyEndsTheRunAsABreak) {
  auto run = [](long failing_call, std::vector<std::string>* calls) {
    JobRig rig;
    rig.platform.AddCharacterDevice("LPT1");
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", Lines(3));
    if (failing_call != 0) rig.files.FailCall(failing_call, Condition::Interrupted);
    int status = rig.Run("prog\rlpt1\r");
    if (calls != nullptr) *calls = rig.files.CallLog();
    EXPECT_EQ(rig.platform.StandardOutput().find('\a'), std::string::npos) << failing_call;
    EXPECT_EQ(rig.platform.OpenFileCount(), 0) << failing_call;
    return std::make_pair(status, rig.platform.DeviceOutput("LPT1"));
  };
  std::vector<std::string> calls;
  const std::string whole = run(0, &calls).second;
  for (const std::string method : {"Read", "Write"}) {
    for (int nth : {1, 2}) {
      long call = 0;
      for (long i = 0, seen = 0; i < static_cast<long>(calls.size()) && call == 0; ++i) {
        if (calls[i] == method && ++seen == nth) call = i + 1;
      }
      ASSERT_NE(call, 0) << method << nth;
      auto [status, listed] = run(call, nullptr);
      EXPECT_EQ(status, 130) << method << nth;
      EXPECT_TRUE(whole.starts_with(listed) && listed.size() < whole.size()) << method << nth;
    }
  }
}

TEST(Listing, IndexLinesForPagesOfOneToFiveDigits) {
  for (int page : {7, 12, 123, 1234, 12345}) {
    IndexEntry entry{std::string("SUB Main") + std::string(62, ' '), static_cast<std::int16_t>(page)};
    std::string field = IndexLineField(entry);
    std::string digits = std::to_string(page);
    EXPECT_EQ(field.substr(0, 1 + digits.size()), " " + digits);
    std::size_t text_at = page >= 10000 ? 6 : 5;
    EXPECT_EQ(field.substr(text_at, 8), "SUB Main") << page;
    EXPECT_EQ(field.size(), page >= 10000 ? 77u : 76u);
  }
}

}  // namespace
}  // namespace tav::test
