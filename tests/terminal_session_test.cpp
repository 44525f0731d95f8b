// The built program in a real terminal (a tmux pane): answers typed with
// the editing keys, what the screen shows, Ctrl-C at a prompt and during
// the listing, and the terminal's settings after the program has ended.
//
// The pane runs a small shell script that notes the terminal settings,
// starts the program (noting its process id), then notes its exit status
// and the settings again. The script takes SIGINT itself, so a Ctrl-C
// meant for the program does not end the script. For stopping and
// continuing the program, the pane runs an interactive shell instead, which
// is given commands as a user types them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "job/job_driver.h"
#include "support/binary_run.h"
#include "support/fifo_source.h"
#include "support/listing_bytes.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace tav::test {
namespace {

const std::string kSourcePrompt = "Enter the name of the program?";
const std::string kDestinationPrompt = "Enter the name of the output port (LPT1:)?";

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The words of `stty -a`, to tell "echo" from "-echo".
std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) {
    if (word.back() == ';') word.pop_back();
    words.push_back(word);
  }
  return words;
}

bool HasWord(const std::string& text, const std::string& word) {
  std::vector<std::string> words = Words(text);
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A tmux pane and what it shows, in a folder of the test's own.
class PaneTest : public ::testing::Test {
 protected:
  // Starts `sh script` in the pane, the script written into the folder.
  void StartPane(const std::string& script) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(folder_.ok());
    folder_.Write("pane.sh", script);
    session_ = std::make_unique<TmuxSession>(folder_.path(), "pane.sh");
    ASSERT_TRUE(session_->ok());
  }

  std::string ScreenText() {
    std::string text;
    for (const std::string& row : session_->Screen()) text += "|" + row + "|\n";
    return text;
  }

  // Waits until some row, without its trailing blanks, reads text.
  bool ShowsRow(const std::string& text) {
    return WaitUntil([&] {
      for (const std::string& row : session_->Screen()) {
        if (RightTrimmed(row) == text) return true;
      }
      return false;
    });
  }

  // Waits until one row reads first and the next reads second.
  bool ShowsRows(const std::string& first, const std::string& second) {
    return WaitUntil([&] {
      std::vector<std::string> rows = session_->Screen();
      for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (RightTrimmed(rows[i]) == first && RightTrimmed(rows[i + 1]) == second) return true;
      }
      return false;
    });
  }

  void Answer(const std::string& text) {
    session_->Type(text);
    session_->Press({"Enter"});
  }

  // The window's new size, once the program's terminal has it (and so the
  // program has been told).
  void ResizeTo(int columns, int rows) {
    session_->Resize(columns, rows);
    ASSERT_TRUE(WaitUntil([&] { return session_->TerminalSize() == std::make_pair(columns, rows); }))
        << columns << " x " << rows;
  }

  // Waits until the screen's rows from `first` on read `rows` (but for
  // blanks at their ends), and the cursor stands at `cursor` (column and row
  // from 0).
  bool ShowsFrom(std::size_t first, const std::vector<std::string>& rows, std::pair<int, int> cursor) {
    return WaitUntil([&] {
      const std::vector<std::string> screen = session_->Screen();
      if (screen.size() < first + rows.size()) return false;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (RightTrimmed(screen[first + i]) != RightTrimmed(rows[i])) return false;
      }
      return session_->Cursor() == cursor;
    });
  }

  void ExpectSettingsAsBefore(const std::string& noted) {
    std::string before = folder_.Read("before.txt");
    EXPECT_TRUE(HasWord(before, "icanon") && HasWord(before, "echo")) << before;
    EXPECT_EQ(folder_.Read(noted), before) << noted;
  }

  TempFolder folder_;
  std::unique_ptr<TmuxSession> session_;
};

class TerminalSessionTest : public PaneTest {
 protected:
  void SetUp() override {
    StartPane("trap : INT\n"
              "stty -a > before.txt\n"
              "sh -c 'echo $$ > pid.txt; exec \"$0\"' '" TAVELORN_BINARY "'\n"
              "echo $? > status.txt\n"
              "stty -a > after.tmp && mv after.tmp after.txt\n"
              "exec sleep 600\n");
    if (IsSkipped() || HasFatalFailure()) return;
    folder_.Write("prog.bas", "a\r\nb\r\nc\r\n");
    ASSERT_TRUE(ShowsRow(kSourcePrompt)) << ScreenText();
  }

  bool Ended() { return folder_.Exists("after.txt"); }

  // The program's exit status as the script noted it, once it has ended.
  std::string ExitStatus() {
    WaitUntil([&] { return Ended(); });
    return folder_.Read("status.txt");
  }

  void ExpectTerminalRestored() { ExpectSettingsAsBefore("after.txt"); }
};

TEST_F(TerminalSessionTest, EditingKeysMakeTheAnswers) {
  session_->Type("junk");
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " junk")) << ScreenText();
  session_->Press({"Escape"});
  ASSERT_TRUE(ShowsRow(kSourcePrompt)) << ScreenText();
  // Overwriting until Ins: qrxgZ, BSpace, 4 x Left, p -> prxg; Right, Del -> prg; Ins, o -> prog.
  session_->Type("qrxgZ");
  session_->Press({"BSpace", "Left", "Left", "Left", "Left"});
  session_->Type("p");
  session_->Press({"Right", "DC", "IC"});
  session_->Type("o");
  session_->Press({"Home", "End", "Enter"});
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " prog")) << ScreenText();

  session_->Type("out");
  session_->Press({"Tab"});
  session_->Type("x");
  ASSERT_TRUE(ShowsRow(kDestinationPrompt + " out     x")) << ScreenText();
  session_->Press({"Escape"});
  ASSERT_TRUE(ShowsRow(kDestinationPrompt)) << ScreenText();
  Answer("out.lst");

  EXPECT_EQ(ExitStatus(), "0\n");
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
  EXPECT_EQ(session_->Screen().at(0).substr(0, 18), "printing line # 3 ") << ScreenText();
  ExpectTerminalRestored();
}

TEST_F(TerminalSessionTest, AnswerWithACommaIsAskedAgain) {
  Answer("a,b");
  ASSERT_TRUE(ShowsRows("Redo from start", kSourcePrompt)) << ScreenText();
  Answer("prog");
  Answer("out.lst");
  EXPECT_EQ(ExitStatus(), "0\n");
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
}

TEST_F(TerminalSessionTest, ProgressRowShowsTheLastLine) {
  const std::vector<std::string> lines = NumberedLines(500);
  folder_.Write("big.bas", SourceOf(lines));
  Answer("big");
  Answer("big.lst");
  EXPECT_EQ(ExitStatus(), "0\n");
  EXPECT_EQ(session_->Screen().at(0).substr(0, 20), "printing line # 500 ") << ScreenText();
  EXPECT_EQ(folder_.Read("big.lst"), ShortLinesListing(lines, "big.bas"));
  ExpectTerminalRestored();
}

// The typed text is waited for before Ctrl-C: the terminal throws away
// input not yet read when it sends the interrupt.
TEST_F(TerminalSessionTest, CtrlCAtAPromptEndsAfterAKey) {
  session_->Type("pr");
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " pr")) << ScreenText();
  session_->Press({"C-c"});
  ASSERT_TRUE(ShowsRows(kSourcePrompt + " pr*Break*", "Hit any key to return to system")) << ScreenText();
  EXPECT_FALSE(Ended());
  // Keys typed during the short pause before the wait are thrown away, so
  // the key is typed until the program has ended.
  EXPECT_TRUE(WaitUntil([&] {
    session_->Type("k");
    return Ended();
  }));
  EXPECT_EQ(folder_.Read("status.txt"), "130\n");
  ExpectTerminalRestored();
}

// Keys typed just ahead of Ctrl-C are not thrown away: they show before
// "*Break*".
TEST_F(TerminalSessionTest, KeysTypedJustAheadOfCtrlCAreKept) {
  session_->Press({"p", "r", "C-c"});  // reach the terminal together
  EXPECT_TRUE(ShowsRows(kSourcePrompt + " pr*Break*", "Hit any key to return to system")) << ScreenText();
}

// An answer that ends in the last column leaves the terminal waiting to
// wrap; Left from there and a typed key overwrite that last character in
// place, not in column 1 of the next row.
TEST_F(TerminalSessionTest, OverwritingTheLastCharacterOfAFullRow) {
  const std::string full(49, 'x');  // after the prompt's 31 columns
  session_->Type(full);
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " " + full)) << ScreenText();
  session_->Press({"Left"});
  session_->Type("Q");
  session_->Press({"Enter"});
  EXPECT_TRUE(ShowsRows(kSourcePrompt + " " + full.substr(1) + "Q", kDestinationPrompt)) << ScreenText();
}

// The window narrowed from 60 to 40 columns under a 46-character answer:
// the prompt and the answer are shown at the new width, and the keys that
// follow edit what is shown where it is shown, so that a key and 30
// backspaces leave on the screen exactly the answer that is used, also once
// the window is widened again. The answer begins with blanks, which the
// value leaves out, so that what is left names the source.
TEST_F(TerminalSessionTest, NarrowedWindowShowsTheAnswerThatIsUsed) {
  const std::string kept = std::string(9, ' ') + "prog.bas";  // 17, as the edits leave it
  const std::string typed = kept + "abcdefghijklmnopqrstuvwxyz012";  // 46
  ResizeTo(60, 25);
  session_->Type(typed);
  const std::string line = kSourcePrompt + " " + typed;  // 77
  ASSERT_TRUE(ShowsFrom(6, {line.substr(0, 60), line.substr(60)}, {17, 7})) << ScreenText();
  ResizeTo(40, 25);  // the banner now takes two rows
  ASSERT_TRUE(ShowsFrom(7, {line.substr(0, 40), line.substr(40)}, {37, 8})) << ScreenText();
  session_->Type("q");
  session_->Press(std::vector<std::string>(30, "BSpace"));
  const std::string left = kSourcePrompt + " " + kept;  // 48
  EXPECT_TRUE(ShowsFrom(7, {left.substr(0, 40), left.substr(40), ""}, {8, 8})) << ScreenText();
  // Widened again, the line is one row, and Home and End go to its ends.
  ResizeTo(80, 25);
  session_->Press({"Home"});
  EXPECT_TRUE(ShowsFrom(6, {left, ""}, {31, 6})) << ScreenText();
  session_->Press({"End"});
  EXPECT_TRUE(ShowsFrom(6, {left, ""}, {48, 6})) << ScreenText();
  session_->Press({"Enter"});
  Answer("out.lst");
  EXPECT_EQ(ExitStatus(), "0\n");
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
}

// A sequence whose number is far beyond every key's (2^32 + 1) is a key
// without meaning: the answer stays abX, where Home would have made it Xb.
TEST_F(TerminalSessionTest, SequenceWithAHugeNumberIsNoKey) {
  session_->Type("ab\x1b[4294967297~X");
  session_->Press({"Enter"});
  EXPECT_TRUE(ShowsRows(kSourcePrompt + " abX", kDestinationPrompt)) << ScreenText();
}

// The destination is a named pipe that the test reads as it comes, so the
// listing is surely still running when Ctrl-C comes.
TEST_F(TerminalSessionTest, CtrlCDuringTheListingKeepsWhatWasListed) {
  const std::vector<std::string> lines = NumberedLines(100000);
  folder_.Write("big.bas", SourceOf(lines));
  ASSERT_EQ(mkfifo(folder_.Path("out.fifo").c_str(), 0600), 0);
  int pipe_end = open(folder_.Path("out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(pipe_end, 0);
  std::string listed;
  // Takes what the pipe holds; false once the program has closed it (or
  // before it has opened it).
  auto take = [&] {
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(pipe_end, buffer, sizeof buffer)) > 0) listed.append(buffer, static_cast<std::size_t>(n));
    return n != 0;
  };
  Answer("big");
  Answer("out.fifo");
  ASSERT_TRUE(WaitUntil([&] {
    take();
    return listed.size() >= 100000;
  }));
  session_->Press({"C-c"});
  EXPECT_TRUE(WaitUntil([&] { return !take(); }));
  close(pipe_end);

  EXPECT_EQ(ExitStatus(), "130\n");
  const std::string progress = session_->Screen().at(0);
  ASSERT_TRUE(progress.starts_with("printing line # ")) << ScreenText();
  // Everything up to the next line: a break finishes the line in progress
  // while the pipe takes bytes, and the line listed last may have ended a
  // page, whose break then follows it.
  const int last_line = std::stoi(progress.substr(16));
  const std::string whole = ShortLinesListing(lines, "big.bas");
  const std::string expected = whole.substr(0, whole.find(Body("line " + std::to_string(last_line + 1))));
  EXPECT_EQ(listed.size(), expected.size()) << progress;
  const auto difference = std::mismatch(listed.begin(), listed.end(), expected.begin(), expected.end());
  EXPECT_TRUE(listed == expected) << "first difference at byte " << (difference.first - listed.begin());
  EXPECT_LT(listed.size(), whole.size());
  ExpectTerminalRestored();
}

// A named pipe as the source whose writer has given some lines and waits.
class StalledSource {
 public:
  StalledSource(const TempFolder& folder, int lines) : lines_(NumberedLines(lines)), pipe_(folder, kName) {
    fed_ = pipe_.ok() && pipe_.Feed(SourceOf(lines_));
  }

  static constexpr const char* kName = "slow.fifo";
  bool ok() const { return fed_; }
  // The listing of the lines given, up to the end of the last one: what a
  // run that a break ends while it waits for more leaves.
  std::string ListedSoFar() const {
    const std::string whole = ShortLinesListing(lines_, kName);
    return whole.substr(0, whole.size() - (FormFeed() + IndexHead(kName)).size());
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  FifoSource pipe_;
  bool fed_ = false;
};

// A source that stalls: the writer of a named pipe has given 1,234 lines and
// waits. While the program waits for more, row 1 shows the count of the last
// line listed; the listing ends when the writer leaves.
TEST_F(TerminalSessionTest, ProgressRowIsCurrentWhileTheSourceWaits) {
  std::optional<StalledSource> source(std::in_place, folder_, 1234);
  ASSERT_TRUE(source->ok());
  const std::vector<std::string> lines = source->lines();
  Answer(StalledSource::kName);
  Answer("out.lst");
  EXPECT_TRUE(WaitUntil([&] { return session_->Screen().at(0).starts_with("printing line # 1234 "); }))
      << ScreenText();
  EXPECT_FALSE(Ended());
  source.reset();
  EXPECT_EQ(ExitStatus(), "0\n");
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing(lines, StalledSource::kName));
}

// CON as the source on the terminal: the lines typed are listed, and Ctrl-C,
// no longer a key once the answers are in, ends the wait for more. A line
// is whole once the byte after its CR has come.
TEST_F(TerminalSessionTest, CtrlCEndsTheWaitForTheConsoleAsSource) {
  Answer("con");
  Answer("out.lst");
  Answer("abc");
  Answer("def");
  ASSERT_TRUE(WaitUntil([&] { return session_->Screen().at(0).starts_with("printing line # 1 "); })) << ScreenText();
  session_->Press({"C-c"});
  EXPECT_EQ(ExitStatus(), "130\n");
  EXPECT_EQ(folder_.Read("out.lst"), Opening() + Body("abc"));
  ExpectTerminalRestored();
}

// SIGTERM at a prompt ends the answer as Ctrl-C does, without waiting for a
// key, and the run with the signal's status.
TEST_F(TerminalSessionTest, TerminationSignalAtAPromptEndsTheRun) {
  // The prompt shows before the keyboard's raw mode is set: wait for the mode.
  std::string during;
  EXPECT_TRUE(WaitUntil([&] {
    during = RunProgram("stty", {"-a", "-F", session_->PaneTty()}, "/", "").output;
    return HasWord(during, "-icanon") && HasWord(during, "-echo");
  })) << during;
  pid_t program = std::stoi(folder_.Read("pid.txt"));
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(ExitStatus(), "143\n");
  EXPECT_TRUE(ShowsRow(kSourcePrompt + " *Break*")) << ScreenText();
  ExpectTerminalRestored();
}

// SIGTERM while the listing waits for its source ends the run as Ctrl-C
// does: the listing file holds every line that came, up to its line end, the
// terminal is given back, and the status is SIGTERM's.
TEST_F(TerminalSessionTest, TerminationSignalDuringTheListingKeepsWhatWasListed) {
  StalledSource source(folder_, 100);
  ASSERT_TRUE(source.ok());
  Answer(StalledSource::kName);
  Answer("out.lst");
  ASSERT_TRUE(WaitUntil([&] { return session_->Screen().at(0).starts_with("printing line # 100 "); }))
      << ScreenText();
  ASSERT_EQ(kill(std::stoi(folder_.Read("pid.txt")), SIGTERM), 0);
  EXPECT_EQ(ExitStatus(), "143\n");
  EXPECT_EQ(folder_.Read("out.lst"), source.ListedSoFar());
  ExpectTerminalRestored();
}

// The terminal closed (its window gone) while the listing waits for its
// source: the hang-up ends the run as Ctrl-C does, and writing to the gone
// terminal neither holds nor breaks the program. The program's parent takes
// SIGHUP itself, without ignoring it for the program, and notes the status.
TEST_F(PaneTest, HangUpDuringTheListingEndsTheRunAsABreak) {
  StalledSource source(folder_, 100);
  ASSERT_TRUE(source.ok());
  folder_.Write("run.sh",
                "trap 'echo hup > hup.txt' HUP\n"
                "sh -c 'echo $$ > pid.txt; exec \"$0\"' \"$1\"\n"
                "echo $? > status.tmp && mv status.tmp status.txt\n");
  StartPane("sh run.sh '" TAVELORN_BINARY "'\n");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(ShowsRow(kSourcePrompt)) << ScreenText();
  Answer(StalledSource::kName);
  Answer("out.lst");
  ASSERT_TRUE(WaitUntil([&] { return session_->Screen().at(0).starts_with("printing line # 100 "); }))
      << ScreenText();
  session_.reset();  // the terminal goes
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("status.txt"); }));
  EXPECT_EQ(folder_.Read("status.txt"), "129\n");
  EXPECT_EQ(folder_.Read("out.lst"), source.ListedSoFar());
}

// --- The window's scrollback --------------------------------------------------

const std::string kShellLine = "after-the-run";

std::optional<std::size_t> RowReading(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (RightTrimmed(rows[i]) == text) return i;
  }
  return std::nullopt;
}

// Standard input read as the source on the terminal, which echoes the
// lines typed itself in its own mode: Enter ends each line (an LF, which
// ends lines there), nothing is drawn among them, and the shell's next line
// comes right below them.
TEST_F(PaneTest, LinesTheTerminalEchoesForTheSourceStayAboveTheShellsLines) {
  const std::vector<std::string> typed = {"PRINT 1", "PRINT 2", "PRINT 3"};
  StartPane("trap : INT\n'" TAVELORN_BINARY "' -o out.lst -\necho rc=$?\nexec sleep 600\n");
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& line : typed) {
    Answer(line);
    ASSERT_TRUE(ShowsRow(line)) << ScreenText();
  }
  session_->Press({"C-d"});
  ASSERT_TRUE(ShowsRow("rc=0")) << ScreenText();
  const std::vector<std::string> screen = session_->Screen();
  ASSERT_GE(screen.size(), 4u);
  EXPECT_EQ(RightTrimmed(screen[0]), typed[0]) << ScreenText();
  EXPECT_EQ(RightTrimmed(screen[1]), typed[1]) << ScreenText();
  EXPECT_EQ(RightTrimmed(screen[2]), typed[2]) << ScreenText();
  EXPECT_EQ(RightTrimmed(screen[3]), "rc=0") << ScreenText();
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing(typed, "-"));
}

// A shell's session in the pane: thirty numbered lines, then the program,
// then a line of the shell's own, where its prompt would come. The
// terminal does not echo, so that a key typed for the program that comes
// after it has ended shows nowhere.
class ScrollbackTest : public PaneTest {
 protected:
  void Start(const std::string& program_line) {
    folder_.Write("prog.bas", "a\r\nb\r\nc\r\n");
    StartPane("trap : INT\nstty -echo\nseq 1 30\n" + program_line + "\necho " + kShellLine + "\nexec sleep 600\n");
  }

  // Once the shell's line shows: it is right below the lowest row the
  // program wrote, which reads last_row, and nothing follows it; the
  // numbered lines are all in the history, in order, above the screen.
  void ExpectShellLineBelow(const std::string& last_row) {
    ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), kShellLine).has_value(); })) << ScreenText();
    const std::vector<std::string> screen = session_->Screen();
    const std::size_t shell_row = *RowReading(screen, kShellLine);
    ASSERT_GT(shell_row, 0u);
    EXPECT_EQ(RightTrimmed(screen[shell_row - 1]), last_row) << ScreenText();
    for (std::size_t row = shell_row + 1; row < screen.size(); ++row) EXPECT_EQ(RightTrimmed(screen[row]), "") << row;
    EXPECT_TRUE(RowReading(screen, kBanner).has_value()) << ScreenText();

    const std::vector<std::string> history = session_->History();
    const std::optional<std::size_t> one = RowReading(history, "1");
    ASSERT_TRUE(one.has_value());
    ASSERT_LE(*one + 30 + screen.size(), history.size());
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(RightTrimmed(history[*one + i]), std::to_string(i + 1));
  }
};

TEST_F(ScrollbackTest, ListingKeepsEarlierOutputAndLeavesThePromptBelow) {
  Start("printf 'prog\\nprog.lst\\n' | '" TAVELORN_BINARY "'");
  ExpectShellLineBelow(kDestinationPrompt + " prog.lst");
  EXPECT_EQ(RightTrimmed(session_->Screen().at(0)), "printing line # 3");
  EXPECT_EQ(folder_.Read("prog.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
}

TEST_F(ScrollbackTest, FailureMessageStaysAboveThePrompt) {
  Start("printf 'nosuch\\nout.lst\\n' | '" TAVELORN_BINARY "'");
  ExpectShellLineBelow("File not found");
}

TEST_F(ScrollbackTest, CtrlCAtAPromptStaysAboveThePrompt) {
  Start("'" TAVELORN_BINARY "'");
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), kSourcePrompt).has_value(); })) << ScreenText();
  session_->Type("pr");
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), kSourcePrompt + " pr").has_value(); }));
  session_->Press({"C-c"});
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), "Hit any key to return to system").has_value(); }))
      << ScreenText();
  // Keys typed during the short pause before the wait are thrown away.
  EXPECT_TRUE(WaitUntil([&] {
    session_->Type("k");
    return RowReading(session_->Screen(), kShellLine).has_value();
  }));
  ExpectShellLineBelow("Hit any key to return to system");
}

// The window narrowed at a prompt: what comes after is laid out at the new
// width, and the shell's line comes right below the program's last row,
// "Hit any key to return to system" on two rows.
TEST_F(ScrollbackTest, NarrowedWindowLeavesTheShellLineBelowTheLastRow) {
  Start("'" TAVELORN_BINARY "'");
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), kSourcePrompt).has_value(); })) << ScreenText();
  session_->Resize(20, 25);
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), "e program?").has_value(); })) << ScreenText();
  session_->Type("pr");
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), "e program? pr").has_value(); })) << ScreenText();
  session_->Press({"C-c"});
  ASSERT_TRUE(ShowsRows("Hit any key to retur", "n to system")) << ScreenText();
  EXPECT_TRUE(WaitUntil([&] {
    session_->Type("k");
    return RowReading(session_->Screen(), kShellLine).has_value();
  }));
  const std::vector<std::string> screen = session_->Screen();
  const std::size_t shell_row = RowReading(screen, kShellLine).value_or(0);
  ASSERT_GT(shell_row, 1u);
  EXPECT_EQ(RightTrimmed(screen[shell_row - 1]), "n to system") << ScreenText();
  EXPECT_EQ(RightTrimmed(screen[shell_row - 2]), "Hit any key to retur") << ScreenText();
}

// A storm of new sizes while the listing waits for its source, down to 20
// columns, which wraps every line the program wrote: when the run ends, the
// window holds the program's rows laid out at the last size, and the shell's
// line comes right below the last of them, with nothing stale anywhere.
TEST_F(ScrollbackTest, StormOfNewSizesDuringTheListingLeavesTheShellLineBelowTheLastRow) {
  std::optional<StalledSource> source(std::in_place, folder_, 100);
  ASSERT_TRUE(source->ok());
  Start("printf 'slow.fifo\\nout.lst\\n' | '" TAVELORN_BINARY "'");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitUntil([&] { return session_->Screen().at(0).starts_with("printing line # 100 "); }))
      << ScreenText();
  for (int i = 0; i < 30; ++i) session_->Resize(20 + (i * 37) % 61, 14 + (i * 5) % 12);
  ResizeTo(45, 20);
  const std::vector<std::string> lines = source->lines();
  source.reset();
  ASSERT_TRUE(WaitUntil([&] { return RowReading(session_->Screen(), kShellLine).has_value(); })) << ScreenText();
  const std::string banner = kBanner;
  const std::string second = kDestinationPrompt + " out.lst";
  const std::vector<std::string> expected = {
      "printing line # 100", "", "", "", banner.substr(0, 45), banner.substr(45), "", kSourcePrompt + " slow.fifo",
      second.substr(0, 45), second.substr(45), kShellLine};
  const std::vector<std::string> screen = session_->Screen();
  ASSERT_EQ(screen.size(), 20u);
  for (std::size_t row = 0; row < screen.size(); ++row) {
    EXPECT_EQ(RightTrimmed(screen[row]), row < expected.size() ? expected[row] : "") << row << "\n" << ScreenText();
  }
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing(lines, StalledSource::kName));
}

// --- Stopped and continued from an interactive shell ------------------------------

struct Shell {
  const char* name;
  const char* start;  // the pane's script
};

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

std::string ShellName(const ::testing::TestParamInfo<Shell>& info) { return info.param.name; }

// The shell runs the program as a job of its own: Ctrl-Z (or kill -TSTP)
// stops it and `fg` continues it.
class JobControlTest : public PaneTest, public ::testing::WithParamInterface<Shell> {
 protected:
  void SetUp() override {
    if (RunProgram("sh", {"-c", std::string("command -v ") + GetParam().name}, "/", "").exit_status != 0) {
      GTEST_SKIP() << GetParam().name << " is not installed";
    }
    StartPane(GetParam().start);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ShowsRow("$")) << ScreenText();
    Note("stty -a", "before.txt");
  }

  // Types a command at the shell's prompt that writes its output into the
  // file, and waits for the file.
  void Note(const std::string& command, const std::string& file) {
    Answer(command + " > " + file + ".tmp && mv " + file + ".tmp " + file);
    EXPECT_TRUE(WaitUntil([&] { return folder_.Exists(file); })) << command << "\n" << ScreenText();
  }

  void StartProgram() {
    Answer(TAVELORN_BINARY);
    ASSERT_TRUE(ShowsRow(kSourcePrompt)) << ScreenText();
  }

  // The program, the one child of the shell.
  pid_t ProgramId() {
    const std::string shell = session_->PanePid();
    std::string children;
    WaitUntil([&] {
      std::ifstream("/proc/" + shell + "/task/" + shell + "/children") >> children;
      return !children.empty();
    });
    return children.empty() ? 0 : std::stoi(children);
  }

  // Rows the program wrote, by their place on the screen (from 0), and what
  // they read.
  using ProgramRows = std::vector<std::pair<std::size_t, std::string>>;

  bool Shows(const ProgramRows& rows) {
    const std::vector<std::string> screen = session_->Screen();
    return std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
      return row.first < screen.size() && RightTrimmed(screen[row.first]) == row.second;
    });
  }

  // The shell's lines come below all the program wrote, which stays as it
  // was; while the program is stopped the terminal is the shell's again, so
  // the shell can run a command as usual. `fg` continues the program, and
  // its screen is drawn again where it was, the shell's lines gone into the
  // history.
  void ExpectStoppedThenContinue(const ProgramRows& rows, const std::string& noted = "stopped.txt") {
    std::optional<std::size_t> stopped;
    EXPECT_TRUE(WaitUntil([&] {
      const std::vector<std::string> screen = session_->Screen();
      for (std::size_t i = 0; i < screen.size() && !stopped; ++i) {
        if (screen[i].find("Stopped") != std::string::npos) stopped = i;
      }
      return stopped.has_value();
    })) << ScreenText();
    EXPECT_GT(stopped.value_or(0), rows.back().first) << ScreenText();
    EXPECT_TRUE(Shows(rows)) << ScreenText();
    Note("stty -a", noted);
    ExpectSettingsAsBefore(noted);
    Answer("fg");
    EXPECT_TRUE(WaitUntil([&] { return Shows(rows) && ScreenText().find("Stopped") == std::string::npos; }))
        << ScreenText();
  }

  // After the program has ended: its status, and the terminal as it was.
  void ExpectEndedWithTheTerminalAsBefore() {
    Note("echo $?", "status.txt");
    Note("stty -a", "after.txt");
    EXPECT_EQ(folder_.Read("status.txt"), "0\n");
    ExpectSettingsAsBefore("after.txt");
  }
};

// Stopped at a prompt, by Ctrl-Z (which no longer goes into the answer) and
// then by the stop signal, and continued, the program shows its screen
// again, the prompt with the answer typed so far, the cursor where it was,
// and takes keys as keys.
TEST_P(JobControlTest, StoppedAtAPromptShowsTheAnswerAgainOnContinuing) {
  folder_.Write("prog.bas", "a\r\nb\r\nc\r\n");
  StartProgram();
  session_->Type("pXog");
  session_->Press({"Left", "Left", "Left"});
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " pXog")) << ScreenText();
  session_->Press({"C-z"});
  ExpectStoppedThenContinue({{4, kBanner}, {6, kSourcePrompt + " pXog"}}, "stopped_by_key.txt");
  session_->Type("r");
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " prog")) << ScreenText();
  const pid_t program = ProgramId();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTSTP), 0);
  ExpectStoppedThenContinue({{4, kBanner}, {6, kSourcePrompt + " prog"}}, "stopped_by_signal.txt");
  session_->Press({"End", "Enter"});
  EXPECT_TRUE(ShowsRows(kSourcePrompt + " prog", kDestinationPrompt)) << ScreenText();
  Answer("out.lst");
  ASSERT_TRUE(WaitUntil([&] { return folder_.Exists("out.lst"); }));
  ExpectEndedWithTheTerminalAsBefore();
  EXPECT_EQ(folder_.Read("out.lst"), ShortLinesListing({"a", "b", "c"}, "prog.bas"));
}

// The window narrowed while the program is stopped at a prompt, and the
// program continued: the prompt and the answer are drawn at the new width,
// the cursor at the end of the answer, and keys edit them there.
TEST_P(JobControlTest, NarrowedWhileStoppedAtAPromptShowsTheAnswerAtTheNewWidth) {
  StartProgram();
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";  // 46
  session_->Type(typed);
  ASSERT_TRUE(ShowsRow(kSourcePrompt + " " + typed)) << ScreenText();
  session_->Press({"C-z"});
  ASSERT_TRUE(WaitUntil([&] { return ScreenText().find("Stopped") != std::string::npos; })) << ScreenText();
  ResizeTo(40, 25);
  Answer("fg");
  const std::string line = kSourcePrompt + " " + typed;  // 77
  const std::string banner = kBanner;
  const std::vector<std::string> drawn = {"", "", "", "", banner.substr(0, 40), banner.substr(40), "",
                                          line.substr(0, 40), line.substr(40)};
  EXPECT_TRUE(ShowsFrom(0, drawn, {37, 8})) << ScreenText();
  session_->Press(std::vector<std::string>(30, "BSpace"));
  const std::string left = line.substr(0, line.size() - 30);  // 47
  EXPECT_TRUE(ShowsFrom(7, {left.substr(0, 40), left.substr(40), ""}, {7, 8})) << ScreenText();
  ResizeTo(80, 25);  // the size is among the settings compared at the end
  session_->Press({"Escape", "Enter", "Enter"});
  ExpectEndedWithTheTerminalAsBefore();
}

// Ctrl-Z while the listing waits for its destination: the shell's lines come
// below the program's, the listing goes on where it was once continued, and
// nothing is lost or written twice.
TEST_P(JobControlTest, StoppedDuringTheListingGoesOnWhereItWas) {
  const std::vector<std::string> lines = NumberedLines(100000);
  folder_.Write("big.bas", SourceOf(lines));
  ASSERT_EQ(mkfifo(folder_.Path("out.fifo").c_str(), 0600), 0);
  int reader = open(folder_.Path("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  StartProgram();
  Answer("big");
  Answer("out.fifo");
  const int almost_full = fcntl(reader, F_GETPIPE_SZ) - 100;
  int held = 0;
  ASSERT_TRUE(WaitUntil([&] { return ioctl(reader, FIONREAD, &held) == 0 && held >= almost_full; }));
  session_->Press({"C-z"});
  const ProgramRows rows = {{4, kBanner}, {6, kSourcePrompt + " big"}, {7, kDestinationPrompt + " out.fifo"}};
  ExpectStoppedThenContinue(rows);
  EXPECT_TRUE(session_->Screen().at(0).starts_with("printing line # ")) << ScreenText();
  // The listing's own settings are back while it waits (noflsh is theirs
  // alone): typed keys neither show nor reach the shell.
  EXPECT_TRUE(WaitUntil([&] {
    return HasWord(RunProgram("stty", {"-a", "-F", session_->PaneTty()}, "/", "").output, "noflsh");
  }));
  std::string listed;
  EXPECT_TRUE(WaitUntil([&] {
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) listed.append(buffer, static_cast<std::size_t>(n));
    return n == 0;
  }));
  close(reader);
  EXPECT_TRUE(listed == ShortLinesListing(lines, "big.bas")) << listed.size() << " bytes listed";
  // The shell's prompt comes below the program's rows, on the row after them.
  EXPECT_TRUE(WaitUntil([&] { return Shows(rows) && RightTrimmed(session_->Screen().at(8)) == "$"; })) << ScreenText();
  ExpectEndedWithTheTerminalAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Shells, JobControlTest,
                         ::testing::Values(Shell{"bash", "PS1='$ ' exec bash --norc --noprofile -i\n"},
                                           Shell{"dash", "PS1='$ ' exec dash -i\n"}),
                         ShellName);

}  // namespace
}  // namespace tav::test
