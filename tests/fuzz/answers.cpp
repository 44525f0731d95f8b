// Fuzz target: answers to the prompts, the command tail, and whole runs of
// the listing job.
//
// The bytes before the first NUL (all of them when there is none) are parsed
// as an answer and as a command tail, and are the redirected input of a run
// that lists C:\WORK\PROG.BAS: the bytes after that NUL, or a small program.
// A run ends with status 0, 130 or 255, or with the code of the one
// message it wrote, whatever its answers and its source.
#include <algorithm>
#include <string>
#include <string_view>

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

void CheckTail(std::string_view tail) {
  std::string name = tav::SourceNameFromTail(tail);
  Check(name.size() <= tail.size(), "a name is part of its tail");
  Check(name.empty() || name.front() != ' ', "a name has no leading blank");
  Check(name.find_first_of(std::string_view("\0\r", 2)) == std::string::npos, "a name ends at NUL or CR");
  Check(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
        "a name is upper case");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = tav::fuzz::Bytes(data, size);
  std::size_t nul = bytes.find('\0');
  std::string answers = bytes.substr(0, nul);
  CheckAnswer(answers);
  CheckTail(answers);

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
