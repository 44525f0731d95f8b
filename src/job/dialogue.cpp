// The names of a run: the two prompts and their answers.
#include "job/dialogue.h"

#include "channels/blanks.h"
#include "channels/failure.h"
#include "job/line_editor.h"

namespace tav {
namespace {

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// An empty string and no value are different results: a line of blanks is accepted as an empty
// name, while nullopt makes AskName prompt again.
std::optional<std::string> ParseAnswer(std::string_view answer) {
  std::size_t start = answer.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  answer.remove_prefix(start);
  if (answer.front() == '"') {
    answer.remove_prefix(1);
    std::size_t close = answer.find('"');
    // A quote left open takes the rest of the answer as it stands, trailing blanks and commas
    // included, so "A,B typed with only its first quote gives A,B.
    if (close == std::string_view::npos) return std::string(answer);
    if (!OnlyBlanks(answer.substr(close + 1))) return std::nullopt;
    return std::string(answer.substr(0, close));
  }
  // Without a leading quote a comma anywhere refuses the answer, so A,B is asked again; a quote
  // further in is an ordinary character.
  std::size_t comma = answer.find(',');
  if (comma != std::string_view::npos) return std::nullopt;
  return std::string(TrimTrailingBlanks(answer));
}

// One line of redirected input, echoed as if it had been typed.
std::string Dialogue::ReadRedirectedAnswer() {
  std::string answer;
  std::size_t refused = 0;
  for (;;) {
    int byte = console_.ReadInputByte();
    // With "A", CR, LF, "B", the CR ends the first answer and the LF is dropped by the next call.
    // Any other byte clears the flag, so only an LF directly after the CR is skipped.
    if (byte == '\n' && skip_line_feed_) {
      skip_line_feed_ = false;
      continue;
    }
    skip_line_feed_ = false;
    if (byte == kInputBreak) {
      console_.Write(answer);
      console_.Write(kBreakText);
      throw BreakDuringAnswer{};
    }
    // Raised even when some bytes have been read: a last line without a line end is not taken as
    // an answer.
    if (byte == kInputAtEnd) RaiseError(ErrorCode::InputPastEndOfFile, Operation::Console);
    if (byte == kInputClosed) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Console);
    if (byte == '\r' || byte == '\n') {
      skip_line_feed_ = byte == '\r';
      break;
    }
    // Bytes past 255 are counted but not kept, and reading goes on to the line end; stopping here
    // would leave the rest to be read as the next answer.
    if (answer.size() == kMaxAnswerLength) {
      ++refused;
      continue;
    }
    answer.push_back(static_cast<char>(byte));
  }
  console_.Write(answer);
  for (; refused > 0; --refused) console_.Beep();  // as for keys typed past the limit
  console_.WriteLine("");
  return answer;
}

std::string Dialogue::ReadAnswer() {
  if (console_.InputRedirected()) return ReadRedirectedAnswer();
  LineEditor editor(console_);
  return editor.Read();
}

std::string Dialogue::AskName(std::string_view prompt) {
  for (;;) {
    console_.Write(prompt);
    console_.Write("? ");
    std::optional<std::string> value = ParseAnswer(ReadAnswer());
    if (value) return *value;
    console_.WriteLine("");
    console_.WriteLine("Redo from start");
  }
}

}  // namespace tav
