// Failures end the run with one message line and a beep, where the console's
// cursor stands; a failure the trap cannot take gets the default report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/error_trap.h"
#include "support/job_rig.h"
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
