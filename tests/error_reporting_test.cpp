// Failures end the run with one message line and a beep, where the console's
// cursor stands; a failure the trap cannot take gets the default report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job/error_trap.h"
#include "support/job_rig.h"
#include "support/listing_bytes.h"
#include "support/reported_errors.h"

namespace tav::test {
namespace {

// The console text after the dialogue: what the run wrote once the second
// answer was echoed.
std::string AfterAnswers(const std::string& out) {
  std::size_t at = out.find("(LPT1:)? ");
  at = out.find("\r\n", at);
  return out.substr(at + 2);
}

// What a user sees of each code: the line and the exit status that the trap
// gives for it, and the text of its default report. A code without a name
// gets the numbered line and no text of its own.
TEST(ErrorReporting, EveryCodesLineStatusAndDefaultText) {
  std::vector<ReportedError> cases(kReportedErrors.begin(), kReportedErrors.end());
  cases.push_back({ErrorCode{58}, 58, "Error # 58  has occured", "Unprintable error"});
  cases.push_back({ErrorCode{255}, 255, "Error # 255  has occured", "Unprintable error"});
  for (const ReportedError& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.code, ErrorCode{static_cast<std::uint16_t>(c.status)});
    JobRig rig;
    ErrorTrap trap(rig.console, rig.channels);
    EXPECT_EQ(trap.ReportError(Failure(c.code, Operation::Open)), c.status);
    EXPECT_EQ(rig.platform.StandardOutput(), std::string(c.line) + "\r\n\a");
    EXPECT_EQ(DefaultMessage(c.code), c.default_text);
  }
}

TEST(ErrorReporting, MessagesOfFailingOpens) {
  struct Case {
    std::string what;
    std::string answers;
    std::string message;
    int status;  // the error code
  };
  const std::vector<Case> cases = {
      {"missing source", "nosuch\rout.lst\r", "File not found", 53},
      {"missing directory", "nodir\\prog\rout.lst\r", "Path not found", 76},
      {"no printer on lpt1:", "prog\r\r", "Device unavailble", 68},
      {"the source as destination", "prog\rC:PROG.BAS\r", "File already open", 55},
      {"bad name", "prog\ra<b\r", "Bad file name", 64},
      {"bad printer option", "prog\rlpt1:x\r", "Bad file name", 64},
      {"keyboard as destination", "prog\rkybd:\r", "Bad file mode", 54},
      {"pipe", "pipe:\rout.lst\r", "Error # 80  has occured", 80},
      {"too long a name", "abcdefghij\rout.lst\r", "Bad file name", 64},
      {"keyboard as source", "kybd:\rout.lst\r", "Error # 5  has occured", 5},
      {"drive that does not exist", "prog\rQ:OUT.LST\r", "Device unavailble", 68},
      {"read-only destination", "prog\rro.lst\r", "Path/File access error", 75},
      {"locked destination", "prog\rlocked.lst\r", "Permission denied", 70},
      {"a directory as destination", "prog\rsub\r", "Path/File access error", 75},
  };
  for (const Case& c : cases) {
    JobRig rig;
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\n");
    rig.platform.AddFile("C:\\WORK\\RO.LST", "keep");
    rig.platform.SetReadOnly("C:\\WORK\\RO.LST");
    rig.platform.AddFile("C:\\WORK\\LOCKED.LST", "keep");
    rig.platform.SetLocked("C:\\WORK\\LOCKED.LST");
    rig.platform.AddDirectory("C:\\WORK\\SUB");
    EXPECT_EQ(rig.Run(c.answers), c.status) << c.what;
    std::string out = rig.platform.StandardOutput();
    EXPECT_EQ(AfterAnswers(out), c.message + "\r\n\a") << c.what;
    // Only the keyboard as source lets the destination open before the end test fails.
    EXPECT_EQ(rig.platform.Exists("C:\\WORK\\OUT.LST"), c.what == "keyboard as source") << c.what;
    EXPECT_EQ(rig.platform.FileBytes("C:\\WORK\\RO.LST"), "keep") << c.what;
    EXPECT_EQ(rig.platform.OpenFileCount(), 0) << c.what;
  }
}

TEST(ErrorReporting, MissingSourceLeavesAnExistingDestinationAlone) {
  JobRig rig;
  rig.platform.AddFile("C:\\WORK\\OUT.LST", std::string(10000, '#'));
  EXPECT_EQ(rig.Run("nosuch\rout.lst\r"), 53);
  EXPECT_EQ(rig.platform.FileBytes("C:\\WORK\\OUT.LST"), std::string(10000, '#'));
}

TEST(ErrorReporting, MessageStandsUnderTheProgressLine) {
  JobRig rig;
  rig.platform.SetStandardOutputRedirected(false);
  rig.platform.InstallPrinter(1);
  std::string source;
  for (int i = 0; i < 100; ++i) source += "line " + std::to_string(i) + "\r\n";
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", source);
  JobRig clean;
  clean.platform.InstallPrinter(1);
  clean.platform.AddFile("C:\\WORK\\PROG.BAS", source);
  clean.Run("prog\r\r");
  // Out of paper in the middle of line 70's body line.
  std::size_t line70 = clean.platform.PrinterBytes(1).find("  line 69\r\n");
  rig.files.FailWriteAtByte(line70 + 4, Condition::OutOfPaper);
  EXPECT_EQ(rig.Run("prog\r\r"), 27);
  const ScreenModel& screen = rig.platform.ScreenShown();
  EXPECT_EQ(screen.RowText(1), "printing line # 70");
  EXPECT_EQ(screen.RowText(2), "Out of Paper");
  EXPECT_EQ(screen.Beeps(), 1);
  std::string printed = rig.platform.PrinterBytes(1);
  EXPECT_EQ(printed.substr(printed.size() - 14), "  line 68\r\n  l");
  EXPECT_EQ(rig.platform.OpenFileCount(), 0);
}

TEST(ErrorReporting, PrinterConditionsMidListing) {
  struct Case {
    Condition condition;
    std::string message;
    int status;
  };
  for (const Case& c : {Case{Condition::NotReady, "Device timeout", 24}, Case{Condition::WriteFault, "Device fault", 25},
                        Case{Condition::OutOfPaper, "Out of Paper", 27},
                        Case{Condition::UnitUnknown, "Device unavailble", 68}}) {
    JobRig rig;
    rig.platform.InstallPrinter(1);
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\nb\r\n");
    rig.files.FailWriteAtByte(6, c.condition);
    EXPECT_EQ(rig.Run("prog\r\r"), c.status);
    std::string out = rig.platform.StandardOutput();
    EXPECT_EQ(out.substr(out.size() - c.message.size() - 3), c.message + "\r\n\a");
    EXPECT_EQ(rig.platform.PrinterBytes(1), "\r\n\r\n ");
  }
}

TEST(ErrorReporting, DiskFullKeepsWhatFit) {
  JobRig rig;
  std::string source;
  for (int i = 0; i < 200; ++i) source += std::string(40, 'a' + i % 26) + "\r\n";
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", source);
  rig.platform.SetDiskCapacity(source.size() + 3000);
  EXPECT_EQ(rig.Run("prog\rprog.lst\r"), 61);
  std::string out = rig.platform.StandardOutput();
  EXPECT_EQ(out.substr(out.size() - 12), "Disk full\r\n\a");
  std::string listing = rig.platform.FileBytes("C:\\WORK\\PROG.LST").value();
  EXPECT_EQ(listing.size(), 3000u);
  JobRig clean;
  std::string whole = clean.ListToFile(source);
  EXPECT_EQ(listing, whole.substr(0, 3000));
  EXPECT_EQ(rig.platform.FileBytes("C:\\WORK\\PROG.BAS"), source);
}

TEST(ErrorReporting, FailureWhileReadingThenWhileClosing) {
  auto prepare = [](JobRig& rig) {
    rig.platform.SetStandardInputRedirected(false);
    rig.platform.SetStandardOutputRedirected(false);
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", std::string(1000, 'x') + "\r\n");
    rig.platform.TypeText("prog.bas");
    rig.platform.QueueKeys({{KeyKind::Enter, 0}});
    rig.platform.TypeText("out.lst");
    rig.platform.QueueKeys({{KeyKind::Enter, 0}, {KeyKind::Char, 'k'}});
  };
  JobRig probe;
  prepare(probe);
  ASSERT_EQ(probe.Run(""), 0);
  const auto& log = probe.files.CallLog();
  long second_read = 0;
  for (long i = 0, reads = 0; i < static_cast<long>(log.size()) && second_read == 0; ++i) {
    if (log[i] == "Read" && ++reads == 2) second_read = i + 1;
  }
  ASSERT_NE(second_read, 0);

  JobRig rig;
  prepare(rig);
  rig.files.FailCall(second_read, Condition::UnknownMedia);
  rig.files.FailWriteAtByte(1, Condition::WriteProtected);  // the last write-out at the close
  EXPECT_EQ(rig.Run(""), 255);
  // The location: the run's last step (7), closing (5).
  const std::string report = "Permission denied in line 0 of module TAVELORN at address 0007:0005";
  EXPECT_EQ(rig.platform.StandardOutput(), "\a\r\n" + report + "\r\n\r\nHit any key to return to system\r\n");
  const ScreenModel& screen = rig.platform.ScreenShown();
  // The first line fails while it is read, before any progress line: the
  // message stands under the second answer.
  EXPECT_EQ(screen.RowText(8), "Enter the name of the output port (LPT1:)? out.lst");
  EXPECT_EQ(screen.RowText(9), "Disk-media error");
  EXPECT_EQ(screen.RowText(11), report);
  EXPECT_EQ(screen.RowText(13), "Hit any key to return to system");
  EXPECT_EQ(screen.Beeps(), 1);
  EXPECT_EQ(rig.platform.OpenFileCount(), 0);
}

// SCRN: and CONS: as the destination fail as a file would when the
// screen's output does: a full disk is 61, a reader that has gone 57 in
// the dialogue and 141, quietly, on a command line, a write fault 25. The
// output keeps every byte before the failure and gets none after it (the
// message line is lost with the rest), and the failure is reported once: the
// close at the end of the run does not raise it again.
TEST(ErrorReporting, ConsoleDestinationsFailAsFilesWould) {
  struct Case {
    std::vector<std::string> words;  // empty for the dialogue
    std::string destination;
    Condition condition;
    int status;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {{}, "scrn:", Condition::DiskFull, 61, ""},
      {{}, "cons:", Condition::ReaderGone, 57, ""},
      {{}, "cons:", Condition::WriteFault, 25, ""},
      {{"-o", "scrn:", "prog.bas"}, "", Condition::DiskFull, 61, "tavelorn: scrn: Disk full\n"},
      {{"-o", "cons:", "prog.bas"}, "", Condition::ReaderGone, 141, ""},
  };
  const std::string source = SourceOf(NumberedLines(100));
  for (const Case& c : cases) {
    const std::string what = c.words.empty() ? c.destination : c.words[1];
    auto run = [&](JobRig& rig) {
      rig.platform.AddFile("C:\\WORK\\PROG.BAS", source);
      return c.words.empty() ? rig.Run("prog\r" + c.destination + "\r") : rig.RunWords(c.words);
    };
    JobRig clean;
    ASSERT_EQ(run(clean), 0) << what;
    const std::string whole = clean.platform.StandardOutput();
    const std::size_t cut = whole.size() / 2;
    JobRig rig;
    rig.platform.FailScreenAtByte(cut + 1, c.condition);
    EXPECT_EQ(run(rig), c.status) << what;
    EXPECT_EQ(rig.platform.StandardOutput(), whole.substr(0, cut)) << what;
    EXPECT_EQ(rig.platform.StandardError(), c.errors) << what;
    EXPECT_EQ(rig.platform.OpenFileCount(), 0) << what;
  }
}

// Standard output or standard error that writes into the source is refused
// with 55 once the source is open, before a byte of it is read, and the
// console is told so before anything else is written: the message goes to
// the stream that is not the source, or nowhere.
TEST(ErrorReporting, StandardStreamsThatWriteIntoTheSource) {
  struct Case {
    bool output;
    bool error;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "output " << c.output << ", error " << c.error);
    JobRig rig;
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", SourceOf({"a", "b"}));
    if (c.output) rig.platform.SetStandardStreamFile(StandardStream::Output, "C:\\WORK\\PROG.BAS");
    if (c.error) rig.platform.SetStandardStreamFile(StandardStream::Error, "C:\\WORK\\PROG.BAS");
    EXPECT_EQ(rig.Run("prog\rout.lst\r"), 55);
    ASSERT_TRUE(rig.platform.KnownSources().has_value());
    EXPECT_EQ(rig.platform.KnownSources()->output, c.output);
    EXPECT_EQ(rig.platform.KnownSources()->error, c.error);
    const std::string message = "File already open\r\n\a";
    EXPECT_EQ(AfterAnswers(rig.platform.StandardOutput()), c.output ? "" : message);
    EXPECT_EQ(rig.platform.StandardError(), c.output && !c.error ? message : "");
    for (const std::string& call : rig.files.CallLog()) EXPECT_NE(call, "Read");
    EXPECT_FALSE(rig.platform.Exists("C:\\WORK\\OUT.LST"));
  }
}

// Standard input that fails to be read in the middle of a source (CON in
// the dialogue, "-" on a command line) is a device's read error, with the
// lines read before it listed, never the end of the source.
TEST(ErrorReporting, StandardInputThatFailsMidSourceIsAReadError) {
  struct Case {
    std::vector<std::string> words;  // empty for the dialogue
    std::string errors;
  };
  for (const Case& c : {Case{{}, ""}, Case{{"-o", "out.lst", "-"}, "tavelorn: standard input: Device I/O error\n"}}) {
    auto run = [&](JobRig& rig) {
      rig.platform.AddCharacterDevice("CON", {.input = SourceOf({"a", "b", "c"}), .max_read = 6});
      return c.words.empty() ? rig.Run("con\rout.lst\r") : rig.RunWords(c.words);
    };
    JobRig probe;
    ASSERT_EQ(run(probe), 0);
    const std::vector<std::string>& log = probe.files.CallLog();
    const auto first_read = std::find(log.begin(), log.end(), "Read");
    const auto second_read = std::find(first_read + 1, log.end(), "Read");
    ASSERT_NE(second_read, log.end());
    JobRig rig;
    rig.files.FailCall(second_read - log.begin() + 1, Condition::ReadFault);
    EXPECT_EQ(run(rig), 57);
    EXPECT_EQ(rig.platform.StandardError(), c.errors);
    if (c.words.empty()) {
      EXPECT_TRUE(rig.platform.StandardOutput().ends_with("Device I/O error\r\n\a"));
    }
    EXPECT_EQ(rig.platform.FileBytes("C:\\WORK\\OUT.LST"), Opening() + Body("a") + Body("b"));
  }
}

// The default report names a failure by its default text, which is not
// always the line ReportError writes for it. A break leaves the listing's
// last piece for the close at the end of the run, which then fails.
TEST(ErrorReporting, DefaultReportOfAFailingCloseUsesTheDefaultTexts) {
  struct Case {
    Condition condition;
    std::string text;
  };
  for (const Case& c : {Case{Condition::UnitUnknown, "Device unavailable"}, Case{Condition::OutOfPaper, "Out of paper"},
                        Case{Condition::NotReady, "Disk not ready"}}) {
    JobRig rig;
    rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\n");
    rig.platform.RequestBreakAtCall(2);  // after the first line
    rig.files.FailWriteAtByte(1, c.condition);  // the write-out at the close
    EXPECT_EQ(rig.Run("prog\rprog.lst\r"), 255);
    EXPECT_TRUE(rig.platform.StandardOutput().ends_with("\r\n" + c.text +
                                                        " in line 0 of module TAVELORN at address 0007:0005\r\n"))
        << rig.platform.StandardOutput();
  }
}

// Every definition on its own page: the 32767th lands on page 32768, whose
// number does not fit the index.
TEST(ErrorReporting, PageNumberOverflowEndsWithoutTheIndexPage) {
  JobRig rig;
  std::string source;
  for (int i = 0; i < 32767; ++i) source += "SUB S\r\n";
  std::string listing = rig.ListToFile(source);
  std::string out = rig.platform.StandardOutput();
  EXPECT_EQ(out.substr(out.size() - 25), "Error # 6  has occured\r\n\a");
  EXPECT_EQ(listing.find("Subroutine Index Listing"), std::string::npos);
  const std::string last_footer = std::string(38, ' ') + "- 32767 -\r\n\f\r\n \r\n";
  EXPECT_EQ(listing.substr(listing.size() - last_footer.size()), last_footer);
}

}  // namespace
}  // namespace tav::test
