// The two questions a command line can ask instead of naming a source:
// -h or --help, answered by the usage, and --version, answered by the
// release and version of the banner. They are answered before the console
// is touched.
#pragma once

#include <optional>

namespace tav {

// When the command line is exactly one word, -h, --help or --version, writes
// its answer on standard output and gives the exit status: 0, or 1 when the
// answer could not be written. Gives nothing for every other command line,
// whose words name the source as usual.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

}  // namespace tav
