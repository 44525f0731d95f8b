// The names of a run: the answers and their refusal, line editing on the
// screen, the 255-character limit, and Ctrl-C.
#include "job/dialogue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/job_rig.h"

namespace tav::test {
namespace {

TEST(Dialogue, AnswerValues) {
  struct Case {
    std::string answer;
    std::optional<std::string> value;  // nothing: refused
  };
  // Blanks around an answer are dropped, those inside quotes kept. Quotes count only at the start:
  // a"b is an ordinary name. Inside them a comma is allowed, and an unclosed quote runs to the
  // end. A comma outside quotes refuses the answer, as does text after the closing quote. An empty
  // answer is a value, not a refusal.
  const std::vector<Case> cases = {
      {"prog", "prog"},       {"  prog  ", "prog"},     {"", ""},
      {"   ", ""},            {"a,b", std::nullopt},    {"\"a,b\"", "a,b"},
      {" \"a b \"  ", "a b "}, {"\"open", "open"},      {"\"x\" y", std::nullopt},
      {"a\"b", "a\"b"},       {"Mixed.Case", "Mixed.Case"}, {",", std::nullopt},
      {"\"\"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAnswer(c.answer), c.value) << c.answer;
}

std::string RunOutput(JobRig& rig, const std::string& answers) {
  rig.Run(answers);
  return rig.platform.StandardOutput();
}

TEST(Dialogue, RefusedAnswerIsAskedAgain) {
  JobRig rig;
  // The first CR ends the refused a,b; the two CR LF after it answer the source and the
  // destination with nothing. The destination is thus asked for even after an empty source name.
  std::string out = RunOutput(rig, "a,b\r\r\n\r\n");
  const std::string prompt = "Enter the name of the program? ";
  EXPECT_NE(out.find(prompt + "a,b\r\n\r\nRedo from start\r\n" + prompt + "\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Enter the name of the output port (LPT1:)? \r\n"), std::string::npos) << out;
  EXPECT_EQ(rig.files.CallCount(), 0) << "the empty source name that follows opens nothing";
}

TEST(Dialogue, EmptySourceNameEndsQuietly) {
  JobRig rig;
  EXPECT_EQ(rig.Run("\nout.lst\n"), 0);
  EXPECT_FALSE(rig.platform.Exists("C:\\WORK\\OUT.LST"));
  EXPECT_EQ(rig.files.CallCount(), 0);
}

TEST(Dialogue, InputEndingBeforeTheAnswersIs62) {
  // Each input leaves a prompt unanswered: nothing at all, an answer without its line end, and a
  // first answer with no second.
  for (const char* input : {"", "prog", "prog\r"}) {
    JobRig rig;
    EXPECT_EQ(rig.Run(input), 62);
    std::string out = rig.platform.StandardOutput();
    // The message is 23 characters; CR, LF and the beep make 26.
    EXPECT_EQ(out.substr(out.size() - 26), "Error # 62  has occured\r\n\a") << input;
  }
}

TEST(Dialogue, LongRedirectedAnswerKeeps255Characters) {
  JobRig rig;
  // Of the 300 characters 255 are kept, and each of the other 45 is refused with a beep of its
  // own.
  std::string name = std::string(300, 'n');
  rig.Run(name + "\r\n");
  std::string out = rig.platform.StandardOutput();
  EXPECT_NE(out.find("? " + std::string(255, 'n') + "\a"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 45 + 1);  // refused keys, then the message's beep
}

TEST(Dialogue, BlanksAroundAnUnquotedNameAndTheDefaultDestination) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", "a\r\n");
  EXPECT_EQ(rig.Run("  prog  \r\r"), 0);
  // The 10 bytes are two line ends, the source's line behind two blanks, its line end and a form
  // feed: 4 + 3 + 2 + 1.
  EXPECT_EQ(rig.platform.PrinterBytes(1).substr(0, 10), "\r\n\r\n  a\r\n\f");
}

// Typing at the keyboard, on the screen.
struct Keyboard {
  JobRig rig;
  Keyboard() {
    rig.platform.SetStandardInputRedirected(false);
    rig.platform.SetStandardOutputRedirected(false);
  }
  // Asks through a Dialogue directly, without a run and so without the banner: the prompt stands
  // on row 1, and "Name? " takes its first 6 columns. The keys are queued before the question is
  // asked.
  std::string Answer(const std::vector<Key>& keys) {
    rig.platform.QueueKeys(keys);
    Dialogue dialogue(rig.console);
    return dialogue.AskName("Name");
  }
  std::string Row(int row) const { return rig.platform.ScreenShown().RowText(row); }
};

// The cast keeps a character above 127 from becoming a negative value where char is signed.
Key C(char c) { return {KeyKind::Char, static_cast<unsigned char>(c)}; }
Key K(KeyKind kind) { return {kind, 0}; }
std::vector<Key> Typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(C(c));
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Dialogue, LineEditingKeys) {
  const Key enter = K(KeyKind::Enter);
  struct Case {
    std::string what;
    std::vector<Key> keys;
    std::string answer;
  };
  // After abcd, Left puts the cursor on d, so Backspace takes c. Tab counts from the answer's
  // start, not the screen's left edge: ab gets 6 blanks to reach 8, though with the prompt it
  // already fills 8 columns.
  const std::vector<Case> cases = {
      {"plain", Typed("prog") + std::vector<Key>{enter}, "prog"},
      {"overwrite at first", Typed("abc") + std::vector<Key>{K(KeyKind::Home), C('X'), enter}, "Xbc"},
      {"insert", Typed("ac") + std::vector<Key>{K(KeyKind::Left), K(KeyKind::Insert), C('b'), enter}, "abc"},
      {"backspace", Typed("abcd") + std::vector<Key>{K(KeyKind::Left), K(KeyKind::Backspace), enter}, "abd"},
      {"delete", Typed("abcd") + std::vector<Key>{K(KeyKind::Home), K(KeyKind::Delete), enter}, "bcd"},
      {"home and end", Typed("bc") + std::vector<Key>{K(KeyKind::Home), K(KeyKind::Insert), C('a'),
                                                      K(KeyKind::End), C('d'), enter}, "abcd"},
      {"right", Typed("abc") + std::vector<Key>{K(KeyKind::Home), K(KeyKind::Right), C('X'), enter}, "aXc"},
      {"escape clears", Typed("junk") + std::vector<Key>{K(KeyKind::Escape)} + Typed("ok") +
                            std::vector<Key>{enter}, "ok"},
      {"tab to a multiple of 8", Typed("ab") + std::vector<Key>{K(KeyKind::Tab), C('c'), enter},
       "ab      c"},
      {"backspace at the start", std::vector<Key>{K(KeyKind::Backspace), C('a'), enter}, "a"},
      {"other keys ignored", std::vector<Key>{K(KeyKind::Other), C('a'), enter}, "a"},
  };
  for (const Case& c : cases) {
    Keyboard keyboard;
    EXPECT_EQ(keyboard.Answer(c.keys), c.answer) << c.what;
    EXPECT_EQ(keyboard.Row(1), "Name? " + c.answer) << c.what;
    EXPECT_EQ(keyboard.rig.platform.ScreenShown().CursorRow(), 2) << c.what;
    EXPECT_EQ(keyboard.rig.platform.ScreenShown().CursorColumn(), 1) << c.what;
  }
}

TEST(Dialogue, AnswerOverSeveralRowsIsEditedInPlace) {
  Keyboard keyboard;
  std::string text = std::string(100, 'a') + std::string(74, 'b');  // the prompt takes 6 columns
  std::vector<Key> keys = Typed(text) + std::vector<Key>{K(KeyKind::Home), K(KeyKind::Delete), K(KeyKind::End),
                                                         K(KeyKind::Insert)};
  // The Delete leaves 173 characters, so 80 steps back from the end stop at index 93, on the
  // second row, where XY goes in. The answer is then 175 characters, 181 columns with the prompt:
  // rows of 80, 80 and 21.
  for (int i = 0; i < 80; ++i) keys.push_back(K(KeyKind::Left));
  keys = keys + Typed("XY") + std::vector<Key>{K(KeyKind::Enter)};
  std::string expected = text.substr(1);
  expected.insert(expected.size() - 80, "XY");
  EXPECT_EQ(keyboard.Answer(keys), expected);
  std::string shown = "Name? " + expected;
  EXPECT_EQ(keyboard.Row(1), shown.substr(0, 80));
  EXPECT_EQ(keyboard.Row(2), shown.substr(80, 80));
  EXPECT_EQ(keyboard.Row(3), shown.substr(160));
  // Enter is pressed with the cursor on row 2, yet it goes below the whole answer, not to row 3.
  EXPECT_EQ(keyboard.rig.platform.ScreenShown().CursorRow(), 4);
}

TEST(Dialogue, OverwritingTheLastCharacterOfAFullRowStaysOnTheRow) {
  Keyboard keyboard;
  std::string full(74, 'x');  // the prompt takes 6 columns
  // The prompt and the 74 characters fill row 1 exactly. Left goes back to the last x, and Q
  // replaces it at column 80; this must neither put anything on row 2 nor make Enter skip a row.
  std::string answer = keyboard.Answer(Typed(full) + std::vector<Key>{K(KeyKind::Left), C('Q'), K(KeyKind::Enter)});
  EXPECT_EQ(answer, full.substr(1) + "Q");
  EXPECT_EQ(keyboard.Row(1), "Name? " + answer);
  EXPECT_EQ(keyboard.Row(2), "");
  EXPECT_EQ(keyboard.rig.platform.ScreenShown().CursorRow(), 2);
}

TEST(Dialogue, TheLimitIs255CharactersWithABeep) {
  Keyboard keyboard;
  std::string text(255, 'x');
  // y, z and the Tab are refused with one beep each: at 255 characters even the single blank that
  // the Tab would add is too much.
  EXPECT_EQ(keyboard.Answer(Typed(text + "yz") + std::vector<Key>{K(KeyKind::Tab), K(KeyKind::Enter)}), text);
  EXPECT_EQ(keyboard.rig.platform.ScreenShown().Beeps(), 3);
}

TEST(Dialogue, CtrlCStopsTheRun) {
  JobRig rig;
  rig.platform.SetStandardInputRedirected(false);
  rig.platform.SetStandardOutputRedirected(false);
  // The k is no part of the answer: it is the key that the pause after the break waits for.
  rig.platform.QueueKeys(Typed("pro") + std::vector<Key>{K(KeyKind::Break), C('k')});
  EXPECT_EQ(rig.Run(""), 130);
  const ScreenModel& screen = rig.platform.ScreenShown();
  EXPECT_EQ(screen.RowText(7), "Enter the name of the program? pro*Break*");
  EXPECT_EQ(screen.RowText(8), "Hit any key to return to system");
  EXPECT_EQ(screen.CursorRow(), 9);
  EXPECT_EQ(rig.files.CallCount(), 0);  // nothing opened
}

// A break that asks the program to end (SIGTERM, SIGHUP) ends the answer as
// Ctrl-C does, but nobody need be there to press a key: the line ends, and
// so does the run, with the signal's status.
TEST(Dialogue, EndRequestedAtAPromptWaitsForNoKey) {
  JobRig rig;
  rig.platform.SetStandardInputRedirected(false);
  rig.platform.SetStandardOutputRedirected(false);
  // 143 is 128 + 15, the number of SIGTERM. Unlike the test above, no key is queued after the
  // break, as none may be waited for.
  rig.platform.SetBreakExitStatus(143);
  rig.platform.QueueKeys(Typed("pro") + std::vector<Key>{K(KeyKind::Break)});
  EXPECT_EQ(rig.Run(""), 143);
  const ScreenModel& screen = rig.platform.ScreenShown();
  EXPECT_EQ(screen.RowText(7), "Enter the name of the program? pro*Break*");
  EXPECT_EQ(screen.RowText(8), "");
  EXPECT_EQ(screen.CursorRow(), 8);
  EXPECT_EQ(rig.platform.PauseCount(), 0);
}

TEST(Dialogue, BannerComesFirst) {
  JobRig rig;
  rig.platform.SetStandardOutputRedirected(false);
  rig.Run("\r\r");
  const ScreenModel& screen = rig.platform.ScreenShown();
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(screen.RowText(row), "");
  EXPECT_EQ(screen.RowText(5), kBanner);
  EXPECT_EQ(screen.RowText(6), "");
  // Row is used here because the trailing blanks count: the prompt's 30 characters, its own blank
  // and one empty cell make 32.
  EXPECT_EQ(screen.Row(7).substr(0, 32), "Enter the name of the program?  ");
}

}  // namespace
}  // namespace tav::test
