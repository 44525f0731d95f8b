// RunCommandLine: a run of the Linux tool.
//
// Every source is opened first, each on a channel that waits for its turn,
// so that a source that cannot be opened stops the run before anything is
// written; standard error and standard output that write into a source stop
// it too. The destination is then opened once for all the listings, or
// once for each source on a printer port or a queue, where each listing is
// a print job named after its source.
#include "job/command_line_run.h"

#include <new>
#include <string>
#include <vector>

#include "channels/blanks.h"
#include "job/error_trap.h"
#include "job/job_state.h"
#include "job/listing_page.h"
#include "job/listing_pass.h"
#include "job/progress_text.h"

namespace tav {
namespace {

constexpr const char* kDefaultDestination = "LPT1:";
constexpr const char* kDefaultExtension = ".bas";
constexpr const char* kRawOption = "BIN";
constexpr const char* kStandardInputName = "standard input";
constexpr const char* kStandardOutputName = "standard output";

// A source waiting for its turn, with the name its listing is titled with.
struct OpenSource {
  std::string title;
  std::size_t waiting;
};

// The destination: the name it is opened by, the name failures show,
// whether each listing is a print job of its own, and the queue a printer
// port prints on instead of its own printer.
struct Destination {
  std::string name;
  std::string shown;
  bool job_per_source;
  std::string queue = {};
};

// The name failures and the progress line show: "-" as the stream it
// stands for, and a device name that has nothing after its colon without
// it ("tavelorn: LPT1: Device unavailble").
std::string ShownName(const std::string& name, OpenMode mode) {
  if (name == kStandardStreamName) return mode == OpenMode::Input ? kStandardInputName : kStandardOutputName;
  if (name.ends_with(':') && ChannelTable::NamesDevice(name)) return name.substr(0, name.size() - 1);
  return name;
}

// A source's last part without a point, but for "-": ".bas" may be added.
bool MayTakeExtension(const std::string& word) {
  if (word == kStandardStreamName || word.ends_with('/')) return false;
  const std::size_t last_part = word.rfind('/') + 1;  // 0 without a '/'
  return word.find('.', last_part) == std::string::npos;
}

// The source by its name as typed, else, where it has no point, with
// ".bas" added; a source found neither way concerns the name as typed.
OpenSource OpenWaitingSource(ChannelTable& channels, ErrorTrap& trap, const std::string& word, TextRules rules) {
  trap.Concern(ShownName(word, OpenMode::Input));
  try {
    return {word, channels.OpenWaiting(word, OpenMode::Input, NameOrigin::CommandLine, rules)};
  } catch (const Failure& failure) {
    if (failure.code != ErrorCode::FileNotFound || !MayTakeExtension(word)) throw;
  }
  const std::string with_extension = word + kDefaultExtension;
  trap.Concern(with_extension);
  try {
    return {with_extension, channels.OpenWaiting(with_extension, OpenMode::Input, NameOrigin::CommandLine, rules)};
  } catch (const Failure& failure) {
    if (failure.code == ErrorCode::FileNotFound) trap.Concern(word);
    throw;
  }
}

// Opens every source, reporting each that fails: the status of the first
// failure, or 0.
int OpenSources(ChannelTable& channels, ErrorTrap& trap, const ListingRequest& request,
                std::vector<OpenSource>& sources) {
  const TextRules rules{true, request.tab_stops};
  int first_failure = kExitSuccess;
  for (const std::string& word : request.sources) {
    try {
      sources.push_back(OpenWaitingSource(channels, trap, word, rules));
    } catch (const Failure& failure) {
      trap.Report(failure);
      if (first_failure == kExitSuccess) first_failure = CodeNumber(failure.code);
    }
  }
  return first_failure;
}

// A printer port sends its bytes unchanged with the option word BIN, which
// raw adds where no option is given.
std::string WithRawOption(const std::string& port) {
  const std::size_t colon = port.find(':');
  if (!TrimBlanks(std::string_view(port).substr(colon + 1)).empty()) return port;
  return port.substr(0, colon + 1) + kRawOption;
}

// A queue named on the command line prints as the first printer port
// prints on its queue.
Destination DestinationOf(const ListingRequest& request) {
  if (!request.queue.empty()) {
    return {request.raw ? WithRawOption(kDefaultDestination) : kDefaultDestination, request.queue, true, request.queue};
  }
  const std::string typed = request.destination.empty() ? kDefaultDestination : request.destination;
  const bool printer = ChannelTable::NamesPrinterPort(typed);
  return {printer && request.raw ? WithRawOption(typed) : typed, ShownName(typed, OpenMode::Output), printer};
}

// A print job is titled with the source's name.
void OpenDestination(ChannelTable& channels, ErrorTrap& trap, const Destination& destination,
                     const std::string& title) {
  trap.EnterStep(RunStep::Opening);
  trap.Concern(destination.shown);
  const PrintRequest print{.title = title, .sheet = kListingSheet, .queue = destination.queue};
  channels.OpenChannel(destination.name, kListingChannel, OpenMode::Output, NameOrigin::CommandLine, {}, print);
}

void CloseChannel(ChannelTable& channels, ErrorTrap& trap, int channel, const std::string& shown) {
  trap.EnterStep(RunStep::Closing);
  trap.Concern(shown);
  channels.CloseChannel(channel);
}

// Lists one source that waits for its turn; false when a break stopped it.
bool ListSource(Console& console, ChannelTable& channels, ErrorTrap& trap, const OpenSource& source,
                const Destination& destination) {
  const std::string shown = ShownName(source.title, OpenMode::Input);
  trap.NameChannel(kSourceChannel, shown);
  channels.MoveWaiting(source.waiting, kSourceChannel);
  if (destination.job_per_source) OpenDestination(channels, trap, destination, source.title);
  JobState state;
  state.source_name = source.title;
  state.destination_name = destination.name;
  trap.Concern(shown);
  ProgressText progress(shown + ": ");
  if (!ListOpenSource(console, channels, trap, state, progress)) return false;
  CloseChannel(channels, trap, kSourceChannel, shown);
  if (destination.job_per_source) CloseChannel(channels, trap, kListingChannel, destination.shown);
  return true;
}

int ListSources(Console& console, ChannelTable& channels, ErrorTrap& trap, const ListingRequest& request) {
  trap.EnterStep(RunStep::Opening);
  std::vector<OpenSource> sources;
  if (const int failed = OpenSources(channels, trap, request, sources)) return trap.EndRun(failed);
  // Standard error that is a source gets no message either: it would be
  // written into that source.
  try {
    channels.CheckStreamNotRead(StandardStream::Error);
  } catch (const Failure& failure) {
    return trap.EndRun(CodeNumber(failure.code));
  }
  trap.Concern(kStandardOutputName);
  channels.CheckStreamNotRead(StandardStream::Output);
  if (console.BreakRequested()) return trap.EndRun(console.BreakExitStatus());

  const Destination destination = DestinationOf(request);
  trap.NameChannel(kListingChannel, destination.shown);
  if (!destination.job_per_source) OpenDestination(channels, trap, destination, sources.front().title);
  for (const OpenSource& source : sources) {
    if (!ListSource(console, channels, trap, source, destination)) return trap.EndRun(console.BreakExitStatus());
  }
  if (!destination.job_per_source) CloseChannel(channels, trap, kListingChannel, destination.shown);
  return trap.EndRun(kExitSuccess);
}

}  // namespace

int RunCommandLine(Console& console, ChannelTable& channels, const ListingRequest& request) {
  ErrorTrap trap(console, channels, RunFace::CommandLine);
  try {
    return ListSources(console, channels, trap, request);
  } catch (const Failure& failure) {
    return trap.ReportError(failure);
  } catch (const std::bad_alloc&) {
    return trap.ReportError(Failure(ErrorCode::OutOfMemory, Operation::Open));
  } catch (const BreakDuringListing&) {
    return trap.EndRun(console.BreakExitStatus());
  }
}

bool ListsOnStandardOutput(const ListingRequest& request) {
  return request.destination == kStandardStreamName || ChannelTable::NamesScreen(request.destination);
}

}  // namespace tav
