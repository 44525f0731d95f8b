// A command line's run on the in-memory platform: several sources, each a
// whole listing, all opened before any is listed; the destination's and the
// sources' failures as one line each on standard error; nothing on the
// console; the break, a reader that has gone, and standard output or
// standard error that writes into a source.
#include "job/command_line_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/job_rig.h"
#include "support/listing_bytes.h"

namespace tav::test {
namespace {

// Whether the console got nothing but progress lines ("NAME: printing line
// # N"), which the Linux console shows on a terminal's standard error or
// not at all: a command line's run writes no banner, no prompt, no message
// and no beep there.
bool OnlyProgressLines(const std::string& output) {
  for (std::size_t start = 0, end = 0; start < output.size(); start = end + 2) {
    end = output.find("\r\n", start);
    if (end == std::string::npos || output.find(": printing line # ", start) >= end) return false;
  }
  return true;
}

// A rig whose sources are A.BAS, B.BAS and C.BAS in C:\WORK.
struct SourcesRig : JobRig {
  SourcesRig() {
    platform.AddFile("C:\\WORK\\A.BAS", SourceOf({"a1", "a2"}));
    platform.AddFile("C:\\WORK\\B.BAS", SourceOf({"b1", "SUB B"}));
    platform.AddFile("C:\\WORK\\C.BAS", SourceOf({"c1"}));
  }
  // The listing of one source, as the same run of that source alone makes it.
  static std::string ListingOf(const std::string& word) {
    SourcesRig alone;
    EXPECT_EQ(alone.RunWords({"-o", "alone.lst", word}), 0);
    return alone.platform.FileBytes("C:\\WORK\\ALONE.LST").value_or("<none>");
  }
};

// Onto a file the listings follow one another, each whole with its index
// page titled with its source as typed; on a printer each source is a job
// of its own, the port opened once for each. Nothing goes to the console.
TEST(CommandLineRun, ListingsFollowOneAnother) {
  const std::string listings = SourcesRig::ListingOf("A.BAS") + SourcesRig::ListingOf("b.bas") +
                               SourcesRig::ListingOf("a");
  EXPECT_TRUE(listings.find(IndexHead("b.bas")) != std::string::npos);
  EXPECT_TRUE(listings.ends_with(IndexHead("a.bas")));

  SourcesRig file;
  EXPECT_EQ(file.RunWords({"-o", "out.lst", "A.BAS", "b.bas", "a"}), 0);
  EXPECT_EQ(file.platform.FileBytes("C:\\WORK\\OUT.LST"), listings);
  EXPECT_TRUE(OnlyProgressLines(file.platform.StandardOutput())) << file.platform.StandardOutput();
  EXPECT_NE(file.platform.StandardOutput().find("b.bas: printing line # 2 \r\n"), std::string::npos);
  EXPECT_EQ(file.platform.StandardError(), "");

  SourcesRig printer;
  printer.platform.InstallPrinter(1);
  EXPECT_EQ(printer.RunWords({"A.BAS", "b.bas"}), 0);
  EXPECT_EQ(std::count(printer.files.CallLog().begin(), printer.files.CallLog().end(), "OpenPrinter"), 2);
  EXPECT_TRUE(printer.platform.PrinterBytes(1).ends_with(IndexHead("b.bas") + IndexLine(2, "SUB B")));
  EXPECT_EQ(printer.platform.LastPrintRequest()->title, "b.bas");
}

// -d names a queue that the first printer port prints on instead of its
// own printer, each source a job on it; -r sends the port's bytes raw.
TEST(CommandLineRun, QueueByName) {
  for (bool raw : {false, true}) {
    SourcesRig rig;
    rig.platform.InstallPrinter(1);
    std::vector<std::string> words = {"-d", "Office", "A.BAS", "b.bas"};
    if (raw) words.insert(words.begin(), "-r");
    EXPECT_EQ(rig.RunWords(words), 0) << raw;
    EXPECT_EQ(std::count(rig.files.CallLog().begin(), rig.files.CallLog().end(), "OpenPrinter"), 2) << raw;
    const std::optional<PrintRequest>& print = rig.platform.LastPrintRequest();
    ASSERT_TRUE(print.has_value());
    EXPECT_EQ(print->queue, "Office");
    EXPECT_EQ(print->port, 1);
    EXPECT_EQ(print->raw, raw);
    EXPECT_EQ(print->title, "b.bas");
  }
  SourcesRig missing;
  EXPECT_EQ(missing.RunWords({"-d", "Office", "A.BAS"}), 68);
  EXPECT_EQ(missing.platform.StandardError(), "tavelorn: Office: Device unavailble\n");
}

// -r makes a printer port raw as BIN after its colon does: the opening
// line's CR reaches the port without the LF that text mode adds. A port
// that gives BIN itself, or nothing, takes -r alike; any other option is
// still a bad name.
TEST(CommandLineRun, RawPrinterPortGetsTheBytesUnchanged) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string starts;
  };
  const std::vector<Case> cases = {
      {{"-o", "lpt2:", "A.BAS"}, 0, "\r\n\r\n  a1\r\n"},
      {{"-r", "-o", "lpt2:", "A.BAS"}, 0, "\r\r\n  a1\r\n"},
      {{"-r", "-o", "lpt2: bin", "A.BAS"}, 0, "\r\r\n  a1\r\n"},
      {{"-r", "-o", "lpt2:x", "A.BAS"}, 64, ""},
  };
  for (const Case& c : cases) {
    SourcesRig rig;
    rig.platform.InstallPrinter(2);
    EXPECT_EQ(rig.RunWords(c.words), c.status) << ::testing::PrintToString(c.words);
    EXPECT_TRUE(rig.platform.PrinterBytes(2).starts_with(c.starts)) << ::testing::PrintToString(c.words);
  }
}

// Every source is opened before any is listed: each that fails is
// reported, in order, under the name as typed, and then nothing is listed,
// the destination neither created nor opened; the exit status is the first
// failure's code.
TEST(CommandLineRun, ASourceThatCannotBeOpenedListsNothing) {
  SourcesRig rig;
  rig.platform.InstallPrinter(1);
  rig.platform.SetLocked("C:\\WORK\\C.BAS");
  EXPECT_EQ(rig.RunWords({"-o", "out.lst", "A.BAS", "nosuch", "C.BAS", "nodir/x.bas"}), 53);
  EXPECT_EQ(rig.platform.StandardError(),
            "tavelorn: nosuch: File not found\n"
            "tavelorn: C.BAS: Permission denied\n"
            "tavelorn: nodir/x.bas: Path not found\n");
  EXPECT_FALSE(rig.platform.Exists("C:\\WORK\\OUT.LST"));
  EXPECT_EQ(rig.RunWords({"A.BAS", "nosuch"}), 53);
  EXPECT_EQ(rig.platform.PrinterBytes(1), "");
  EXPECT_EQ(rig.platform.OpenFileCount(), 0);
}

// More sources than there are channels, all open at once.
TEST(CommandLineRun, MoreSourcesThanChannels) {
  SourcesRig rig;
  std::vector<std::string> words = {"-o", "out.lst"};
  for (int i = 0; i < 600; ++i) words.push_back(i % 2 == 0 ? "A.BAS" : "c.bas");
  EXPECT_EQ(rig.RunWords(words), 0);
  const std::string pair = SourcesRig::ListingOf("A.BAS") + SourcesRig::ListingOf("c.bas");
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += pair;
  EXPECT_TRUE(rig.platform.FileBytes("C:\\WORK\\OUT.LST") == expected);
  EXPECT_EQ(rig.platform.OpenFileCount(), 0);
}

// The call that is the second source's first read, in a run of two: the
// first read after the first source's close.
long FirstReadOfTheSecondSource() {
  SourcesRig clean;
  EXPECT_EQ(clean.RunWords({"-o", "out.lst", "A.BAS", "B.BAS"}), 0);
  const std::vector<std::string>& log = clean.files.CallLog();
  const auto close = std::find(log.begin(), log.end(), "Close");
  return std::find(close, log.end(), "Read") - log.begin() + 1;
}

// A failure while listing ends the run with what was written kept, and one
// line that names the destination for a write, the source for a read; a
// close that fails after it is one more line, the status still the first
// failure's code; a printer's failure names the port without its colon.
TEST(CommandLineRun, FailuresWhileListingNameWhatTheyConcern) {
  const std::string first = SourcesRig::ListingOf("A.BAS");
  struct Case {
    std::string what;
    std::vector<std::string> words;
    void (*plan)(JobRig& rig, std::size_t first_size);
    int status;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"the disk fills in the second listing", {"-o", "out.lst", "A.BAS", "B.BAS"},
       [](JobRig& rig, std::size_t size) { rig.files.ShortWriteAtByte(size + 10); }, 61,
       "tavelorn: out.lst: Disk full\n"},
      {"the second source fails to read", {"-o", "out.lst", "A.BAS", "B.BAS"},
       [](JobRig& rig, std::size_t) { rig.files.FailCall(FirstReadOfTheSecondSource(), Condition::ReadFault); }, 57,
       "tavelorn: B.BAS: Device I/O error\n"},
      {"the second source fails to read, then the buffered listing does not fit",
       {"-o", "out.lst", "A.BAS", "B.BAS"},
       [](JobRig& rig, std::size_t size) {
         rig.files.FailCall(FirstReadOfTheSecondSource(), Condition::ReadFault);
         rig.files.ShortWriteAtByte(size + 1);
       },
       57, "tavelorn: B.BAS: Device I/O error\ntavelorn: out.lst: Disk full\n"},
      {"the printer runs out of paper", {"A.BAS", "B.BAS"},
       [](JobRig& rig, std::size_t size) { rig.files.FailWriteAtByte(size + 10, Condition::OutOfPaper); }, 27,
       "tavelorn: LPT1: Out of Paper\n"},
  };
  for (const Case& c : cases) {
    SourcesRig rig;
    rig.platform.InstallPrinter(1);
    c.plan(rig, first.size());
    EXPECT_EQ(rig.RunWords(c.words), c.status) << c.what;
    EXPECT_EQ(rig.platform.StandardError(), c.errors) << c.what;
    const std::string written = c.words[0] == "-o" ? rig.platform.FileBytes("C:\\WORK\\OUT.LST").value_or("")
                                                   : rig.platform.PrinterBytes(1);
    EXPECT_NE(written.find(IndexHead("A.BAS")), std::string::npos) << c.what;  // the first listing is whole
    EXPECT_TRUE(OnlyProgressLines(rig.platform.StandardOutput())) << c.what;
    EXPECT_EQ(rig.platform.OpenFileCount(), 0) << c.what;
  }
}

// The break ends the run after the line in progress, with 130 and nothing
// on the console: no "*Break*", no wait for a key.
TEST(CommandLineRun, BreakEndsTheRunQuietly) {
  SourcesRig rig;
  rig.platform.SetStandardInputRedirected(false);
  rig.platform.SetStandardOutputRedirected(false);
  rig.platform.RequestBreakAtCall(4);  // after the opening and A.BAS's two lines, B.BAS's first
  EXPECT_EQ(rig.RunWords({"-o", "out.lst", "A.BAS", "B.BAS"}), 130);
  EXPECT_EQ(rig.platform.FileBytes("C:\\WORK\\OUT.LST"), SourcesRig::ListingOf("A.BAS") + Opening() + Body("b1"));
  EXPECT_EQ(rig.platform.StandardOutput(), "");
  EXPECT_EQ(rig.platform.StandardError(), "");
  EXPECT_EQ(rig.platform.ScreenShown().RowText(2), "");
  EXPECT_EQ(rig.platform.PauseCount(), 0);
}

// A reader of the listing that has gone ends the run quietly with 141 on a
// command line; in the dialogue it is the Device I/O error it always was.
TEST(CommandLineRun, AReaderThatHasGoneEndsTheRunQuietly) {
  SourcesRig rig;
  rig.files.FailWriteAtByte(100, Condition::ReaderGone);
  EXPECT_EQ(rig.RunWords({"-o", "-", "A.BAS", "B.BAS"}), 141);
  EXPECT_EQ(rig.platform.StandardError(), "");
  SourcesRig dialogue;
  dialogue.files.FailWriteAtByte(10, Condition::ReaderGone);
  EXPECT_EQ(dialogue.Run("a.bas\rout.lst\r"), 57);
  EXPECT_TRUE(dialogue.platform.StandardOutput().ends_with("Device I/O error\r\n\a"));
}

// Standard output or standard error that writes into a source is refused
// with 55 before anything is read or written; standard error that is the
// source gets no message either.
TEST(CommandLineRun, StandardStreamsThatWriteIntoASource) {
  struct Case {
    StandardStream stream;
    std::string errors;
  };
  for (const Case& c : {Case{StandardStream::Output, "tavelorn: standard output: File already open\n"},
                        Case{StandardStream::Error, ""}}) {
    SourcesRig rig;
    rig.platform.SetStandardStreamFile(c.stream, "C:\\WORK\\B.BAS");
    EXPECT_EQ(rig.RunWords({"-o", "out.lst", "A.BAS", "B.BAS"}), 55);
    EXPECT_EQ(rig.platform.StandardError(), c.errors);
    EXPECT_FALSE(rig.platform.Exists("C:\\WORK\\OUT.LST"));
  }
}

}  // namespace
}  // namespace tav::test
