// The command line: no word at all is the dialogue; any word makes Tavelorn
// a Linux tool, whose words are parsed as getopt_long parses them: short
// options clustered ("-qr"), a short option's argument joined to it or the
// next word, "--name=value" and "--name value", long names shortened to
// any prefix that is theirs alone, options anywhere before "--", and "-"
// alone a source (standard input). -h, --help and --version are answered
// before the console is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/listing_request.h"

namespace tav {

struct CommandLine {
  enum class Kind : std::uint8_t { Dialogue, Help, Version, UsageError, Listing };
  Kind kind = Kind::Dialogue;
  std::string problem;     // what a usage error found wrong
  ListingRequest request;  // what a listing asks for
};

// The words after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// Answers a command line that asks no listing: the usage or the version on
// standard output, exit status 0 (1 when it could not be written), or a
// usage error on standard error (what is wrong, the synopsis and where help
// is), exit status 2.
int AnswerCommandLine(const CommandLine& line);

}  // namespace tav
