// The kinds of thing a name names: one row for each, with its opening and
// what a run needs to know of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "channels/channel.h"
#include "channels/pdf_request.h"
#include "channels/text_rules.h"
#include "platform/console_io.h"
#include "platform/file_system.h"

namespace tav {

class ChannelTable;

// Where a name comes from, which decides what it names.
enum class NameOrigin : std::uint8_t {
  // An answer at a prompt: a device name with its colon, or a DOS name,
  // normalised to 8.3 on drive C:, a reserved name (CON, LPT1.TXT) being
  // the device.
  Prompt,
  // A word of the command line: a device name with its colon, "-" a
  // standard stream, anything else a host path, resolved as the host
  // resolves it (the DOS fallbacks for an entry missing as spelled: another
  // letter case, the short alias). Reserved names are plain files, and a
  // destination that ends in '/' names a folder: a bad file name.
  CommandLine,
  // The word of -d or -P: a spooler queue by its name, which the first
  // printer port prints on in place of its own printer.
  Queue,
};

// How a run gives a name: what decides the kind of thing it names.
struct Naming {
  NameOrigin origin = NameOrigin::Prompt;
  // The run asks a PDF of the listing for the destination, whatever it is
  // named (--pdf). On the command line a file named with ".pdf" at its end,
  // in any letter case, gets one too.
  bool pdf = false;
};

// What a run needs to know of the thing a name names, before it opens it.
struct NameFacts {
  // A printer port or a queue: each listing is a print job of its own,
  // titled with its source, and raw bytes may be asked for.
  bool printer = false;
  // A standard stream: read, it is standard input; written, its bytes go
  // where the console's go, to standard output ("-", SCRN:, CONS:).
  bool standard_stream = false;
  // A file-system name, which takes ".bas" when it has no point.
  bool file_system_name = false;
  // A PDF of the listing can be made for it: a file, standard output, a
  // printer port or a queue.
  bool takes_pdf = false;
};

struct NameKind;

// What an opening function is given: the name, how it is opened, the
// channels already open and the platform.
struct Opening {
  ChannelTable& table;
  FileSystem& files;
  ConsoleIo& console;
  const NameKind& kind;
  std::string_view name;  // as given
  OpenMode mode;
  TextRules rules;
  const PrintRequest& print;
  const Naming& naming;
  const PdfRequest& pdf;
  // A file-system name as the kind resolved it, before the channel number
  // was checked.
  DosFileName file = {};
};

// One kind of name. Rows are tried in order; the first that takes a name
// is its kind, and a file-system name takes every name that no row before
// it took.
struct NameKind {
  // The word a name of the kind is known by: a device's four letters, "-";
  // empty where the kind takes names of every spelling.
  std::string_view word;
  // Whether the name, given as naming says, is of this kind.
  bool (*takes)(std::string_view word, std::string_view name, const Naming& naming);
  // Checks the name itself and turns it into what the opening needs,
  // before the channel number is checked: a file-system name is normalised.
  void (*resolve)(Opening& opening);
  // Opens the channel; on failure nothing remains open.
  std::unique_ptr<Channel> (*open)(const Opening& opening);
  // The name as failures and the progress line show it.
  std::string (*shown)(std::string_view name, OpenMode mode);
  int port;  // the serial or printer port a device name stands for
  NameFacts facts;
};

// The kind of a name, as the run gives it.
const NameKind& FindNameKind(std::string_view name, const Naming& naming);

// What a destination or source named so is, and how failures show it.
struct NameDescription {
  NameFacts facts;
  std::string shown;
};
NameDescription DescribeName(std::string_view name, const Naming& naming, OpenMode mode);

// A device that only reads or only writes refuses the other mode (54).
void RequireMode(OpenMode mode, OpenMode device_mode);

// What follows a device name's colon: that device's option text.
std::string_view DeviceOptions(std::string_view name);

// The word that, on the command line, stands for a standard stream:
// standard input as a source, standard output as the destination. Typed at
// a prompt, or as part of a longer name, it is a file name as any other.
constexpr std::string_view kStandardStreamName = "-";

}  // namespace tav
