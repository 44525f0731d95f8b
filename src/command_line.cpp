// The command line: the dialogue, the Linux tool's options, and the answers
// to -h, --help and --version.
#include "command_line.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "job/command_line_run.h"
#include "job/job_driver.h"
#include "pdf/paper_size.h"

namespace tav {
namespace {

// Turns the words of the command line into a CommandLine, and answers those that ask for help or
// the version or are wrong. WordParser takes the words from left to right, finds each option in
// kOptions and calls its apply function, which writes into the shared CommandLine and returns an
// error text, empty when all is well. Only when every word has been read without a problem is the
// request checked as a whole, since options may come in any order. AnswerCommandLine then prints
// what the resulting kind calls for and returns the exit status.
constexpr std::string_view kSynopsis = "Usage: tavelorn [OPTION]... [--] SOURCE...\n";

// Printed directly after kSynopsis, so its first line is indented to stand under the program name
// there. The text is not built from kOptions: an option added or changed in the table has to be
// changed here by hand.
constexpr std::string_view kUsage =
    R"(       tavelorn     (without a word: asks for the source and the destination)

Prints the source of BASIC programs as paginated listings with numbered
pages, a fresh page for every SUB and FUNCTION, and a last page headed
"Subroutine Index Listing" that gives the page of each definition. Each
SOURCE is a listing of its own, with its own index page; - is standard input.

  -o, --output=DEST  list on DEST: a file (created under the name as typed),
                     - for standard output, or a port with its colon:
                     LPT1: LPT2: LPT3: (LPT1:BIN sends the bytes unchanged),
                     COM1: COM2: (such as COM1:9600,N,8,1), SCRN: CONS:
  -d, -P QUEUE       print on the CUPS queue QUEUE
  -r, --raw          send a printer or queue its bytes unchanged, as BIN does
  -q, --quiet        no progress line
      --tabs=N       tab stops every N columns (8); 0 keeps tabs as they are
      --pdf          give DEST a PDF of the listings, whatever it is named;
                     a DEST whose name ends in .pdf gets one anyway
      --paper=NAME   the PDF's paper: a4, letter, a3, a5, legal, ... (else a
                     queue's own, else the system's, as PAPERSIZE or
                     /etc/papersize say)
      --no-header    no header (name, date, page) on the PDF's sheets
  -h, --help         show this and exit
      --version      show the release and version and exit

  tavelorn *.bas                     print on the default printer
  tavelorn -d Office *.bas           print on the CUPS queue Office
  tavelorn -o listing.txt prog.bas   list into a file
  tavelorn -o - prog.bas | less      read the listing in a pager
  tavelorn -o prog.pdf prog.bas      make a PDF of it
  tavelorn --pdf -o - *.bas | lp     print one PDF of them with lp

Without -o or -d the listings go to LPT1:, the first printer port: the
device /dev/lp0 or /dev/usb/lp0, else the CUPS queue named LPT1 in any
letter case, else your default CUPS destination. On a printer or a queue
each source is a print job of its own, named after it, and a PDF where the
queue takes PDF documents; in a file or on standard output the listings
follow one another (in a PDF, each under a bookmark of its own). Every
source is opened before anything is listed: when one cannot be, none is.
A queue takes a job as it takes one from lp, whatever its printer is
doing; one that rejects jobs gives Device timeout, one that wants a
password Permission denied (none is asked for). A wait on CUPS ends after
10 s (30 s for a block of the listing) or at Ctrl-C.

A SOURCE is the file of exactly that name, else one that differs from it
only in letter case (the first in byte order), else the one whose short
alias it is (MY_LON~1.BAS), else the same again with .bas added where its
last part has no point. DEST is found the same way, without .bas, and is
created when there is none. Names such as CON, PRN or aux.lst are plain
files here: a device needs its colon. A source whose first line end is an
LF is read as if every LF were CR LF; else CR or CR LF ends a line. Tabs
become blanks before a line is cut at 76 characters. A line that holds SUB
or FUNCTION anywhere, in a comment too, and none of DECLARE, EXIT, END and
GO, starts a definition.

While standard error is a terminal, it shows the line being printed;
nothing but a listing sent there goes to standard output. A failure is one
line on standard error, "tavelorn: NAME: MESSAGE".

Exit status: 0 after every listing; after a failure its code
(53 File not found, 61 Disk full, 68 Device unavailble, ...); 2 for a
wrong command line; 130 after Ctrl-C, 143 after SIGTERM, 129 after
SIGHUP; 141 when the reader of standard output has gone (| head).
)";

constexpr std::string_view kTryHelp = "Try 'tavelorn --help' for more information.\n";

// The most columns apart that tab stops may be: the longest line.
constexpr int kMostTabStops = 32767;

// Decides whether the parser may use up the rest of a word, or the whole next word, as the
// option's value.
enum class Argument : std::uint8_t { None, Required };

// One option: its names, whether it takes an argument, and what it does.
// apply gives what is wrong with the value, or nothing.
struct Option {
  // LongOption passes over rows with an empty name, so these are neither matched nor listed among
  // the possibilities.
  std::string_view long_name;  // empty for none
  char short_name;             // 0 for none
  Argument argument;
  // The value is a view into the words, or empty for an option without an argument; a function
  // that keeps it has to copy it.
  std::string (*apply)(CommandLine& line, std::string_view value);
};

// The destination, a host name or port, or the queue: one of them alone.
std::string SetOneDestination(CommandLine& line, std::string& field, std::string_view value, const char* empty) {
  // Both fields start empty and an empty value is refused below, so a field with text in it means
  // that a destination was already given. A second one fails even when it is the same, as in "-o a
  // -o a".
  if (!line.request.destination.empty() || !line.request.queue.empty()) return "only one destination may be given";
  if (value.empty()) return empty;
  field = value;
  return {};
}

std::string SetDestination(CommandLine& line, std::string_view value) {
  return SetOneDestination(line, line.request.destination, value, "the destination is empty");
}

std::string SetQueue(CommandLine& line, std::string_view value) {
  return SetOneDestination(line, line.request.queue, value, "the queue's name is empty");
}

// An option without an argument that sets one of the request's flags.
template <bool ListingRequest::*Flag, bool kValue>
std::string SetFlag(CommandLine& line, std::string_view) {
  line.request.*Flag = kValue;
  return {};
}

std::string SetTabs(CommandLine& line, std::string_view value) {
  int stops = 0;
  // Five characters at most keep the sum below 100000, so it cannot overflow an int. A longer
  // value starts out as no number and nothing is added up: "00008" gives 8, "000008" is refused.
  bool number = !value.empty() && value.size() <= 5;
  for (char c : value) {
    // Once false, this stays false, so a digit after a wrong character does not make the value
    // good again.
    number = number && c >= '0' && c <= '9';
    if (number) stops = stops * 10 + (c - '0');
  }
  if (!number || stops > kMostTabStops) {
    return "invalid tab stops '" + std::string(value) + "': a number from 0 to " + std::to_string(kMostTabStops);
  }
  line.request.tab_stops = stops;
  return {};
}

std::string SetPaper(CommandLine& line, std::string_view value) {
  // The result is stored before it is tested; an unknown name leaves the paper unset, and the
  // error text returned here ends the parse.
  line.request.paper = PaperByName(value);
  if (!line.request.paper) return "invalid paper '" + std::string(value) + "': one of " + PaperNames();
  return {};
}

// Changing the kind is what stops the parser: both the loop over the words and the loop over a
// cluster go on only while the kind is Listing.
template <CommandLine::Kind kKind>
std::string Ask(CommandLine& line, std::string_view) {
  line.kind = kKind;
  return {};
}

// The order of the rows is the order in which an ambiguous name lists its possibilities. A new
// long name can make a shortened one ambiguous that worked before: "--pa" means paper only while
// no other name starts that way. Two rows with the same function, as for -d and -P, make two
// spellings of one option.
constexpr Option kOptions[] = {
    {"output", 'o', Argument::Required, SetDestination},
    {"", 'd', Argument::Required, SetQueue},
    {"", 'P', Argument::Required, SetQueue},
    {"raw", 'r', Argument::None, SetFlag<&ListingRequest::raw, true>},
    {"quiet", 'q', Argument::None, SetFlag<&ListingRequest::quiet, true>},
    {"tabs", 0, Argument::Required, SetTabs},
    {"pdf", 0, Argument::None, SetFlag<&ListingRequest::pdf, true>},
    {"paper", 0, Argument::Required, SetPaper},
    {"no-header", 0, Argument::None, SetFlag<&ListingRequest::header, false>},
    {"help", 'h', Argument::None, Ask<CommandLine::Kind::Help>},
    {"version", 0, Argument::None, Ask<CommandLine::Kind::Version>},
};

const Option* ShortOption(char name) {
  for (const Option& option : kOptions) {
    if (option.short_name == name) return &option;
  }
  return nullptr;
}

// The option a long name names: the one of exactly that name, else the one
// whose name it is the start of, when it is the start of one alone. problem
// says why there is none; word is the whole word, for the message.
const Option* LongOption(std::string_view name, std::string_view word, std::string& problem) {
  std::vector<const Option*> starting;
  for (const Option& option : kOptions) {
    if (option.long_name.empty()) continue;
    // An exact name wins at once, even when it is also the start of a longer one already gathered.
    if (option.long_name == name) return &option;
    // The name is empty for a word such as "--=x". Every long name starts with the empty text, so
    // without this test the word would be called ambiguous instead of unrecognized.
    if (!name.empty() && option.long_name.starts_with(name)) starting.push_back(&option);
  }
  if (starting.size() == 1) return starting.front();
  if (starting.empty()) {
    problem = "unrecognized option '" + std::string(word) + "'";
  } else {
    // For "--p" the message lists '--pdf' and '--paper'.
    problem = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
    for (const Option* option : starting) problem += " '--" + std::string(option->long_name) + "'";
  }
  return nullptr;
}

// Reads the words one at a time; an option's argument may be the next one.
class WordParser {
 public:
  // Both the words and the line are only referred to, so they have to outlive the parser.
  WordParser(std::span<const std::string> words, CommandLine& line) : words_(words), line_(line) {}

  // What is wrong with the words, or nothing; stops at -h, --help and
  // --version.
  std::string Parse() {
    bool options_ended = false;
    // The loop header does not advance next_, because LongWord and ShortWord also move it when an
    // option takes the following word as its value. Words after a request for help or the version
    // are not looked at, so a mistake there goes unreported.
    for (next_ = 0; next_ < words_.size() && line_.kind == CommandLine::Kind::Listing;) {
      const std::string& word = words_[next_++];
      std::string problem;
      // A lone "-" is a source, and after "--" so is a word like "-x.bas". Sources and options may
      // otherwise be mixed freely.
      if (options_ended || word == "-" || !word.starts_with('-')) {
        line_.request.sources.push_back(word);
      } else if (word == "--") {
        options_ended = true;
      } else if (word.starts_with("--")) {
        problem = LongWord(std::string_view(word).substr(2));
      } else {
        problem = ShortWord(std::string_view(word).substr(1));
      }
      if (!problem.empty()) return problem;
    }
    return {};
  }

 private:
  std::string LongWord(std::string_view text) {
    const std::size_t equals = text.find('=');
    // Without an equals sign, find gives npos and substr takes the whole text as the name. Only
    // the first sign splits: "output=a=b" gives the name "output" and the value "a=b".
    const std::string_view name = text.substr(0, equals);
    std::string problem;
    // Parse has already moved next_ past the current word, so that word is the one before it.
    const Option* option = LongOption(name, words_[next_ - 1], problem);
    if (option == nullptr) return problem;
    const std::string full = "'--" + std::string(option->long_name) + "'";
    if (option->argument == Argument::None) {
      // The test is for the sign, not for a value, so "--raw=" is refused as well.
      if (equals != std::string_view::npos) return "option " + full + " doesn't allow an argument";
      return option->apply(line_, {});
    }
    // A sign with nothing after it passes on an empty value and does not reach for the next word,
    // so "--output=" fails as an empty destination.
    if (equals != std::string_view::npos) return option->apply(line_, text.substr(equals + 1));
    if (next_ == words_.size()) return "option " + full + " requires an argument";
    // The next word is taken whatever it looks like: "--output --pdf" names a destination "--pdf"
    // and does not ask for a PDF.
    return option->apply(line_, words_[next_++]);
  }

  // A cluster of short options; one that takes an argument takes the rest
  // of the word, or the next word.
  std::string ShortWord(std::string_view cluster) {
    // For "-qrofile" this sets quiet, then raw, then gives "file" to the o option and returns. The
    // cluster is not empty, as Parse takes a lone "-" for a source.
    for (std::size_t i = 0; i < cluster.size(); ++i) {
      const Option* option = ShortOption(cluster[i]);
      if (option == nullptr) return "invalid option -- '" + std::string(1, cluster[i]) + "'";
      if (option->argument == Argument::None) {
        if (std::string problem = option->apply(line_, {}); !problem.empty()) return problem;
        // Help ends the cluster too, so in "-hz" the unknown z is not reported.
        if (line_.kind != CommandLine::Kind::Listing) return {};
        continue;
      }
      // The rest of the word is the value as it stands; an equals sign is not skipped here, so
      // "-o=x" names the destination "=x".
      if (i + 1 < cluster.size()) return option->apply(line_, cluster.substr(i + 1));
      if (next_ == words_.size()) return "option requires an argument -- '" + std::string(1, cluster[i]) + "'";
      return option->apply(line_, words_[next_++]);
    }
    return {};
  }

  std::span<const std::string> words_;
  CommandLine& line_;
  std::size_t next_ = 0;
};

// What a whole request lacks or holds too much of.
std::string RequestProblem(const ListingRequest& request) {
  // The first problem found is the only one reported, so the order of these tests decides which
  // message a request with several gets.
  if (request.sources.empty()) return "missing source";
  if (request.raw && !DestinationFacts(request).printer) return "--raw needs a printer: -d QUEUE or -o LPTn:";
  if (request.raw && request.pdf) return "--raw and --pdf cannot both be given";
  if (request.pdf && !DestinationFacts(request).takes_pdf) {
    return "--pdf needs a file, standard output (-), a printer port or a queue";
  }
  return {};
}

int Write(std::FILE* stream, std::string_view text) {
  // Output may still sit in the stream's buffer after fwrite, so a full disk can show only at the
  // flush; success needs both. The flush comes first in the test below so that it runs even after
  // a short write.
  bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written ? 0 : 1;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  // With no words the line is returned as constructed, without the check for a missing source.
  if (words.empty()) return line;
  // Set before parsing, because the parser's loop runs only while the kind is Listing.
  line.kind = CommandLine::Kind::Listing;
  line.problem = WordParser(words, line).Parse();
  // A request for help or the version needs no source, so the whole-request check is left out for
  // it.
  if (line.problem.empty() && line.kind == CommandLine::Kind::Listing) line.problem = RequestProblem(line.request);
  if (!line.problem.empty()) line.kind = CommandLine::Kind::UsageError;
  return line;
}

int AnswerCommandLine(const CommandLine& line) {
  switch (line.kind) {
    // The result of the write becomes the exit status: 0, or 1 when the text could not be written
    // out.
    case CommandLine::Kind::Help: return Write(stdout, std::string(kSynopsis) + std::string(kUsage));
    case CommandLine::Kind::Version: return Write(stdout, ReleaseText() + '\n');
    case CommandLine::Kind::UsageError:
      // The result of this write is dropped, as the status is 2 whether or not the message got
      // out.
      Write(stderr, "tavelorn: " + line.problem + "\n" + std::string(kSynopsis) + std::string(kTryHelp));
      return 2;
    case CommandLine::Kind::Dialogue:
    // These two kinds have no answer to print and end with the status below.
    case CommandLine::Kind::Listing: break;
  }
  return 2;
}

}  // namespace tav
