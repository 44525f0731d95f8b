// The names of a run: the two prompts and their answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "channels/console.h"

namespace tav {

constexpr std::size_t kMaxAnswerLength = 255;

// Ctrl-C or Ctrl-Break while an answer is typed: the program stops at once,
// with this right after the text typed so far.
struct BreakDuringAnswer {};
constexpr const char* kBreakText = "*Break*";

// The value of an answer, or nothing when the answer must be refused
// (anything but blanks after the value: a comma without quotes, text after a
// closing quote).
std::optional<std::string> ParseAnswer(std::string_view answer);

// The prompts of one run and their answers.
class Dialogue {
 public:
  explicit Dialogue(Console& console) : console_(console) {}

  // Writes the prompt, "?" and a blank, reads an answer (edited on the
  // terminal, or one line of redirected input) and returns its value; a
  // refused answer gets an empty line and "Redo from start", and the prompt
  // again. Raises 62 when redirected input ends before an answer is
  // complete; throws BreakDuringAnswer on Ctrl-C, also while redirected
  // input has not come.
  std::string AskName(std::string_view prompt);

 private:
  std::string ReadAnswer();
  std::string ReadRedirectedAnswer();

  Console& console_;
  // A CR LF pair ends one answer, not two, also across prompts.
  bool skip_line_feed_ = false;
};

}  // namespace tav
