// The answers to -h, --help and --version.
#include "command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "channels/blanks.h"
#include "job/job_driver.h"

namespace tav {
namespace {

// Answers a lone -h, --help or --version on standard output and returns the exit status for it;
// for other arguments it writes nothing and returns nullopt. The help text goes out as it stands,
// while the version line is built from the banner, and both pass through WriteAnswer, which turns
// a failed write into status 1. In the raw string a closing bracket directly followed by a double
// quote would end the text.
constexpr std::string_view kUsage =
    R"(Usage: tavelorn [SOURCE [DESTINATION]]
       tavelorn -h | --help | --version

Prints the source of a BASIC program as a paginated listing with numbered
pages, a fresh page for every SUB and FUNCTION, and a last page headed
"Subroutine Index Listing" that gives the page of each definition.

  tavelorn SOURCE DESTINATION  lists SOURCE on DESTINATION
  tavelorn SOURCE              lists SOURCE on the first printer port, LPT1:
  tavelorn                     asks for the source, then for the destination
                               (an empty answer gives LPT1:)

On the command line - as SOURCE is standard input, and - as DESTINATION is
standard output, which gets what a listing file would get; the console text
then goes to standard error, as plain lines without the progress line when
both are terminals. A file named -.bas is ./-.bas there.
  unix2dos < prog.bas | tavelorn - - | lp
  tavelorn prog.bas - | less

A name without a point gets .bas. Names are DOS 8.3 names in any letter case
on drive C:, the root of this system; at the prompts a longer host name is
typed as its short alias, such as MY_LON~1.BAS for my_long_program.bas. On
the command line a name that DOS refuses, such as my_long_program.bas or
"My Listing.txt", is the host file of that name (else one that differs only
in letter case), and a new destination is created under it. A source is DOS
text: CR or CR LF ends a line, LF alone does not.

Destinations:
  LPT1: LPT2: LPT3:  a printer port; LPT1:BIN sends the bytes unchanged
  COM1: COM2:        /dev/ttyS0 or /dev/ttyS1, settings after the colon,
                     such as COM1:9600,N,8,1
  SCRN: CONS:        the screen
  any other name     a file or a device, such as sample.lst or /dev/null

Printer port LPTn: is /dev/lp(n-1) or /dev/usb/lp(n-1), else the CUPS queue
named LPTn in any letter case, else, for LPT1: only, the default CUPS
destination. A queue takes the job as it takes one from lp, whatever its
printer is doing; one that rejects jobs gives Device timeout, one that wants
a password Permission denied (none is asked for). A wait on CUPS ends after
10 s (30 s for a block of the listing) or at Ctrl-C.

Exit status: 0 after a whole listing or an empty source name; after a
reported failure its error code (53 File not found, 61 Disk full,
68 Device unavailble, ...); 255 after a failure reported with an address;
130 after Ctrl-C.
)";

// The banner's words, one blank between each, on a line of their own.
std::string VersionText() {
  std::string text;
  for (char c : std::string_view(kBanner)) {
    // A blank is kept only after a character that is not one, so leading blanks go and runs
    // shrink: "  A   B  " becomes "A B ", with one blank left for the trim below.
    if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  }
  return std::string(TrimTrailingBlanks(text)) + '\n';
}

int WriteAnswer(std::string_view text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush stands first so that it runs even after a short fwrite. Its result counts too,
  // because stdout may buffer the text and a full disk may show only here.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

std::optional<int> AnswerInformationRequest(int argc, char** argv) {
  // argc counts the program name, so 2 means exactly one argument; "-h prog.bas" is no request.
  // The test also ensures that argv[1] is there to read.
  if (argc != 2) return std::nullopt;
  std::string_view word = argv[1];
  if (word == "-h" || word == "--help") return WriteAnswer(kUsage);
  if (word == "--version") return WriteAnswer(VersionText());
  return std::nullopt;
}

}  // namespace tav
