// Fuzz target: answers to the prompts, the words of a command line, and
// whole runs of the listing job.
//
// The bytes before the first NUL (all of them when there is none) are parsed
// as an answer and, split at each LF, as the words of a command line, and
// are the redirected input of a run that lists C:\WORK\PROG.BAS: the bytes
// after that NUL, or a small program. A run ends with status 0, 130 or 255,
// or with the code of the one message it wrote, whatever its answers and
// its source.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"
#include "job/dialogue.h"
#include "job/error_trap.h"
#include "support/job_rig.h"

namespace {

using tav::fuzz::Check;

constexpr const char* kSmallProgram =
    "' greeting\r\nDECLARE SUB Greet (n$)\r\nGreet \"World\"\r\nEND\r\n"
    "SUB Greet (n$)\r\n  PRINT \"Hello, \"; n$\r\nEND SUB\r\n";

std::string_view TrimBlanks(std::string_view text) {
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
  text.remove_suffix(text.size() - (text.find_last_not_of(' ') + 1));
  return text;
}

void CheckAnswer(std::string_view answer) {
  std::optional<std::string> value = tav::ParseAnswer(answer);
  bool plain = answer.find_first_of(",\"") == std::string_view::npos;
  if (!value) {
    Check(!plain, "only a comma or a quote gets an answer refused");
    return;
  }
  Check(value->size() <= answer.size(), "a value is part of its answer");
  if (plain) Check(*value == TrimBlanks(answer), "a plain answer loses only its outer blanks");
}

// The words are a listing's sources and its options' values, a usage error
// that says what is wrong, an answer, or, without a word, the dialogue.
void CheckCommandLine(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const tav::CommandLine line = tav::ParseCommandLine(words);
  using Kind = tav::CommandLine::Kind;
  Check((line.kind == Kind::Dialogue) == words.empty(), "the dialogue is a command line without a word");
  Check((line.kind == Kind::UsageError) == !line.problem.empty(), "a usage error, and only one, says what is wrong");
  if (line.kind != Kind::Listing) return;
  Check(!line.request.sources.empty(), "a listing has a source");
  for (const std::string& source : line.request.sources) {
    Check(std::find(words.begin(), words.end(), source) != words.end(), "a source is one of the words");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = tav::fuzz::Bytes(data, size);
  std::size_t nul = bytes.find('\0');
  std::string answers = bytes.substr(0, nul);
  CheckAnswer(answers);
  CheckCommandLine(answers);

  tav::test::JobRig rig;
  rig.platform.InstallPrinter(1);
  rig.platform.InstallSerial(1);
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", nul == std::string::npos ? kSmallProgram : bytes.substr(nul + 1));
  int status = rig.Run(answers);
  if (status != tav::kExitSuccess && status != tav::kExitBreak && status != tav::kExitDefaultReport) {
    const std::string reported = tav::ErrorMessage(static_cast<tav::ErrorCode>(status)) + "\r\n\a";
    Check(rig.platform.StandardOutput().ends_with(reported), "any other status is the code of the message");
  }
  return 0;
}
