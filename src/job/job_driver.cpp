// RunListingJob: one whole run, from the banner to the exit status.
//
// Banner, trap, names (the command line or two prompts), default destination
// and extension rule, source then destination opened, the listing loop with
// the progress line on row 1, the index page, closing, end. Every failure
// after the banner leaves the run for the trap, which ends it.
#include "job/job_driver.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/blanks.h"
#include "job/dialogue.h"
#include "job/error_trap.h"
#include "job/job_state.h"
#include "job/listing_page.h"
#include "job/page_layout.h"
#include "job/progress_text.h"
#include "job/subroutine_index.h"

namespace tav {

const char* const kBanner = "Tavelorn    release 22 December 2026    version 1.0";

namespace {

constexpr const char* kSourcePrompt = "Enter the name of the program";
constexpr const char* kDestinationPrompt = "Enter the name of the output port (LPT1:)";
constexpr const char* kDefaultDestination = "lpt1:";
constexpr const char* kDefaultExtension = ".bas";

void WriteBanner(Console& console) {
  for (int i = 0; i < 4; ++i) console.WriteLine("");
  console.WriteLine(kBanner);
  console.WriteLine("");
}

// The names of the command line as the shell gave them: where the DOS rules
// refuse one, the host entry it spells is opened instead. Answers at the
// prompts have none.
struct GivenNames {
  std::optional<std::string> source;
  std::optional<std::string> destination;
};

// Two words on the command line are the source and the destination.
bool NamesBoth(const std::vector<std::string>& words) { return words.size() == 2; }

// Two words on the command line are the source and the destination, each as
// typed; any other number makes the command tail, each word behind a blank,
// whose source goes to LPT1:. The whole command line is the tail, however
// long. Without a source there, the two prompts ask for both names.
void GetNames(Console& console, JobState& state, GivenNames& given) {
  const std::vector<std::string> words = console.Arguments();
  if (NamesBoth(words)) {
    state.source_name = words[0];
    state.destination_name = words[1];
    given = {words[0], words[1]};
    return;
  }
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  state.source_name = SourceNameFromTail(" " + joined);
  if (!state.source_name.empty()) {
    given.source = joined;
    return;
  }
  Dialogue dialogue(console);
  state.source_name = dialogue.AskName(kSourcePrompt);
  state.destination_name = dialogue.AskName(kDestinationPrompt);
}

// A name without a point anywhere loses its trailing blanks and gets ".bas".
void ApplyExtensionRule(std::string& name) {
  if (name.find('.') != std::string::npos) return;
  name = std::string(TrimTrailingBlanks(name)) + kDefaultExtension;
}

// The source's name as it is opened and shown in the index's title: a
// standard stream keeps its "-".
void ApplyExtensionRule(JobState& state, GivenNames& given) {
  if (NamesStandardStream(given.source)) return;
  ApplyExtensionRule(state.source_name);
  if (given.source) ApplyExtensionRule(*given.source);
}

// Row 1 reads "printing line #", a blank, the count and a blank; the cursor
// then waits at column 1 of row 2.
void ShowProgress(Console& console, float line_count, ProgressText& text) {
  console.ShowProgressLine(text.For(line_count));
}

// A first line that holds an LF comes from a file with LF line ends, which
// is listed as one long line: the user is told why, once, beside the console.
void WarnOfLineFeedEnds(Console& console, std::string_view first_line, const std::string& source_name) {
  if (first_line.find('\n') == std::string_view::npos) return;
  console.StandardErrorWrite("tavelorn: " + source_name +
                             ": lines end at CR or CR LF, not LF alone; run unix2dos on it\n");
}

// Reads and prints every source line; false when a break stopped it.
bool ListSource(Console& console, ChannelTable& channels, JobState& state, PageLayout& layout,
                IndexTable& index) {
  ProgressText progress;
  Channel& source = channels.InputChannel(kSourceChannel);
  std::optional<std::string_view> line = source.NextLine();
  if (line) WarnOfLineFeedEnds(console, *line, state.source_name);
  for (; line; line = source.NextLine()) {
    state.current_line = *line;
    state.line_count += 1;
    ShowProgress(console, state.line_count, progress);
    if (IsDefinitionLine(state.current_line)) {
      layout.EjectForDefinition();
      index.RecordDefinition(state.current_line, state.page_number);
    }
    layout.WriteSourceLine(state.current_line);
    if (console.BreakMayBeRequested() && console.BreakRequested()) return false;
  }
  return true;
}

// Only the break key waits for a key on a terminal: a program asked to end
// (SIGTERM, SIGHUP) ends the line and ends.
int EndAnswerBroken(Console& console) {
  const int status = console.BreakExitStatus();
  if (status != kExitBreak || console.InputRedirected() || console.OutputRedirected()) {
    console.WriteLine("");
  } else {
    WaitForAnyKey(console);
  }
  return status;
}

// Everything after the banner: names, opening, the listing, the index page
// and closing; gives the exit status.
int ListNamedSource(Console& console, ChannelTable& channels, ErrorTrap& trap) {
  JobState state;
  GivenNames given;
  trap.EnterStep(RunStep::Names);
  GetNames(console, state, given);
  if (state.destination_name.empty()) state.destination_name = kDefaultDestination;
  if (state.source_name.empty()) return trap.EndRun(kExitSuccess);
  ApplyExtensionRule(state, given);
  // From here on Ctrl-C is the listing's break, also while a channel waits.
  if (console.BreakRequested()) return trap.EndRun(console.BreakExitStatus());

  trap.EnterStep(RunStep::Opening);
  channels.OpenChannel(state.source_name, kSourceChannel, OpenMode::Input, given.source);
  const PrintRequest print{.title = state.source_name, .sheet = kListingSheet};
  channels.OpenChannel(state.destination_name, kListingChannel, OpenMode::Output, given.destination, print);

  trap.EnterStep(RunStep::Listing);
  IndexTable index;
  PageLayout layout(channels, state);
  layout.BeginListing();
  if (!ListSource(console, channels, state, layout, index)) return trap.EndRun(console.BreakExitStatus());
  layout.FinishListing();

  trap.EnterStep(RunStep::IndexPage);
  index.WriteIndexPage(channels, kListingChannel, state.source_name);

  trap.EnterStep(RunStep::Closing);
  channels.CloseChannel(kSourceChannel);
  channels.CloseChannel(kListingChannel);
  return trap.EndRun(kExitSuccess);
}

}  // namespace

bool ListsOnStandardOutput(const std::vector<std::string>& words) {
  return NamesBoth(words) && words[1] == kStandardStreamName;
}

int RunListingJob(Console& console, ChannelTable& channels) {
  WriteBanner(console);
  ErrorTrap trap(console, channels);
  try {
    return ListNamedSource(console, channels, trap);
  } catch (const Failure& failure) {
    return trap.ReportError(failure.code);
  } catch (const std::bad_alloc&) {
    return trap.ReportError(ErrorCode::OutOfMemory);
  } catch (const BreakDuringListing&) {
    return trap.EndRun(console.BreakExitStatus());
  } catch (const BreakDuringAnswer&) {
    return EndAnswerBroken(console);
  }
}

}  // namespace tav
