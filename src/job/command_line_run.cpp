// RunCommandLine: a run of the Linux tool.
//
// Every source is opened first, each on a channel that waits for its turn,
// so that a source that cannot be opened stops the run before anything is
// written; standard error and standard output that write into a source stop
// it too, and get none of its text (a message for standard output that is
// a source goes to standard error, where that is not one too). The
// destination is then opened once for all the listings, or once for each
// source on a printer port or a queue, where each listing is a print job
// named after its source.
#include "job/command_line_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "job/error_trap.h"
#include "job/job_driver.h"
#include "job/job_state.h"
#include "job/listing_page.h"
#include "job/listing_pass.h"
#include "job/progress_text.h"
#include "job/sources_across_cores.h"

namespace tav {
namespace {

constexpr const char* kDefaultDestination = "LPT1:";
constexpr const char* kDefaultExtension = ".bas";
constexpr const char* kStandardOutputName = "standard output";
constexpr Naming kWord{NameOrigin::CommandLine};

// The destination: the name it is opened by and how it was given, the name
// failures show, what it is, and what a PDF made for it is like.
struct Destination {
  std::string name;
  Naming naming;
  NameDescription described;
  PdfRequest pdf;
};

// The name failures and the progress line show.
std::string ShownName(const std::string& name, OpenMode mode) { return DescribeName(name, kWord, mode).shown; }

// A file-system source whose last part has no point may take ".bas".
bool MayTakeExtension(const std::string& word) {
  if (!DescribeName(word, kWord, OpenMode::Input).facts.file_system_name || word.ends_with('/')) return false;
  const std::size_t last_part = word.rfind('/') + 1;  // 0 without a '/'
  return word.find('.', last_part) == std::string::npos;
}

WaitingSource Waiting(ChannelTable& channels, const std::string& title, TextRules rules) {
  return {channels.OpenWaiting(title, kWord, rules), title, ShownName(title, OpenMode::Input)};
}

// The source by its name as typed, else, where it has no point, with
// ".bas" added; a source found neither way concerns the name as typed.
WaitingSource OpenWaitingSource(ChannelTable& channels, ErrorTrap& trap, const std::string& word, TextRules rules) {
  trap.Concern(ShownName(word, OpenMode::Input));
  try {
    return Waiting(channels, word, rules);
  } catch (const Failure& failure) {
    if (failure.code != ErrorCode::FileNotFound || !MayTakeExtension(word)) throw;
  }
  const std::string with_extension = word + kDefaultExtension;
  trap.Concern(with_extension);
  try {
    return Waiting(channels, with_extension, rules);
  } catch (const Failure& failure) {
    if (failure.code == ErrorCode::FileNotFound) trap.Concern(word);
    throw;
  }
}

// The queue named on the command line, else the destination typed, else
// the first printer port.
Destination DestinationOf(const ListingRequest& request) {
  Destination destination{request.destination.empty() ? kDefaultDestination : request.destination, kWord, {}, {}};
  if (!request.queue.empty()) destination = {request.queue, {NameOrigin::Queue}, {}, {}};
  destination.naming.pdf = request.pdf;
  destination.described = DescribeName(destination.name, destination.naming, OpenMode::Output);
  destination.pdf = {request.paper, request.header, ReleaseText()};
  return destination;
}

// Opens every source, reporting each that fails: the status of the first
// failure, or 0.
int OpenSources(ChannelTable& channels, ErrorTrap& trap, const ListingRequest& request,
                std::vector<WaitingSource>& sources) {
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

// A print job is titled with the source's name.
void OpenDestination(ChannelTable& channels, ErrorTrap& trap, const Destination& destination, bool raw,
                     const std::string& title) {
  trap.EnterStep(RunStep::Opening);
  trap.Concern(destination.described.shown);
  const PrintRequest print{.raw = raw, .title = title, .sheet = kListingSheet};
  channels.OpenChannel(destination.name, kListingChannel, OpenMode::Output, destination.naming, {}, print,
                       destination.pdf);
}

void CloseChannel(ChannelTable& channels, ErrorTrap& trap, int channel, const std::string& shown) {
  trap.EnterStep(RunStep::Closing);
  trap.Concern(shown);
  channels.CloseChannel(channel);
}

// Lists one source that waits for its turn; false when a break stopped it.
bool ListSource(Console& console, ChannelTable& channels, ErrorTrap& trap, const WaitingSource& source,
                const Destination& destination, bool raw, const ListingCores& cores) {
  const std::string& shown = source.shown;
  trap.NameChannel(kSourceChannel, shown);
  channels.MoveWaiting(source.waiting, kSourceChannel);
  if (destination.described.facts.printer) OpenDestination(channels, trap, destination, raw, source.title);
  JobState state;
  state.source_name = source.title;
  trap.Concern(shown);
  ProgressText progress(shown + ": ");
  if (!ListOpenSource(console, channels, trap, state, progress, cores)) return false;
  CloseChannel(channels, trap, kSourceChannel, shown);
  if (destination.described.facts.printer) CloseChannel(channels, trap, kListingChannel, destination.described.shown);
  return true;
}

// Where the listing channel takes pieces made on the workers, the sources
// from first on that a worker may list whole, while they follow one another.
std::size_t SourcesForWorkers(ChannelTable& channels, const ListingCores& cores,
                              const std::vector<WaitingSource>& sources, std::size_t first) {
  std::size_t end = first;
  while (end < sources.size() && ListsWholeOnWorker(channels, sources[end], cores.whole_source_bytes)) ++end;
  return end - first;
}

// Lists every source in turn; false when a break stopped the run.
bool ListEachSource(Console& console, ChannelTable& channels, ErrorTrap& trap, const ListingRequest& request,
                    const ListingCores& cores, const std::vector<WaitingSource>& sources,
                    const Destination& destination) {
  const bool on_pieces = !destination.described.facts.printer && cores.Usable() &&
                         TakesPieces(channels.OutputChannel(kListingChannel));
  for (std::size_t first = 0; first < sources.size();) {
    const std::size_t for_workers = on_pieces ? SourcesForWorkers(channels, cores, sources, first) : 0;
    if (for_workers > 1) {
      const std::span<const WaitingSource> run(sources.data() + first, for_workers);
      if (!ListWholeSources(console, channels, trap, *cores.workers, run)) return false;
      first += for_workers;
      continue;
    }
    if (!ListSource(console, channels, trap, sources[first], destination, request.raw, cores)) return false;
    ++first;
  }
  return true;
}

int ListSources(Console& console, ChannelTable& channels, ErrorTrap& trap, const ListingRequest& request,
                const ListingCores& cores) {
  trap.EnterStep(RunStep::Opening);
  std::vector<WaitingSource> sources;
  const int failed = OpenSources(channels, trap, request, sources);
  // Also after a source that failed, whose message standard error holds
  // back while it may be written into one that opened; the first failure
  // stays the run's.
  trap.Concern(kStandardOutputName);
  try {
    channels.CheckStreamsNotRead();
  } catch (const Failure&) {
    if (failed == kExitSuccess) throw;
  }
  if (failed != kExitSuccess) return trap.EndRun(failed);
  if (console.BreakRequested()) return trap.EndRun(console.BreakExitStatus());

  const Destination destination = DestinationOf(request);
  trap.NameChannel(kListingChannel, destination.described.shown);
  if (!destination.described.facts.printer) OpenDestination(channels, trap, destination, request.raw, sources.front().title);
  if (!ListEachSource(console, channels, trap, request, cores, sources, destination)) {
    return trap.EndRun(console.BreakExitStatus());
  }
  if (!destination.described.facts.printer) CloseChannel(channels, trap, kListingChannel, destination.described.shown);
  return trap.EndRun(kExitSuccess);
}

}  // namespace

int RunCommandLine(Console& console, ChannelTable& channels, const ListingRequest& request,
                   const ListingCores& cores) {
  ErrorTrap trap(console, channels, RunFace::CommandLine);
  return trap.Run([&] { return ListSources(console, channels, trap, request, cores); });
}

NameFacts DestinationFacts(const ListingRequest& request) { return DestinationOf(request).described.facts; }

bool ReadsStandardInput(const ListingRequest& request) {
  return std::ranges::any_of(request.sources, [](const std::string& word) {
    return DescribeName(word, kWord, OpenMode::Input).facts.standard_stream;
  });
}

}  // namespace tav
