// RunListingJob: the dialogue, one whole run from the banner to the exit
// status.
//
// Banner, trap, the two prompts, default destination and extension rule,
// source opened, the standard streams checked against it (the console's
// text never goes into the source, nor is read back as it), destination
// opened, the listing with the progress line on row 1, closing, end. Every failure after the banner leaves the run for the
// trap, which ends it.
#include "job/job_driver.h"

#include <string>
#include <string_view>

#include "channels/blanks.h"
#include "job/dialogue.h"
#include "job/error_trap.h"
#include "job/job_state.h"
#include "job/listing_page.h"
#include "job/listing_pass.h"
#include "job/progress_text.h"

namespace tav {

const char* const kBanner = "Tavelorn    release 22 December 2026    version 1.0";

std::string ReleaseText() {
  std::string text;
  for (char c : std::string_view(kBanner)) {
    if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  }
  return std::string(TrimTrailingBlanks(text));
}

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

// Both prompts are always asked, in this order, even when the first answer
// is empty.
void AskNames(Console& console, JobState& state) {
  Dialogue dialogue(console);
  state.source_name = dialogue.AskName(kSourcePrompt);
  state.destination_name = dialogue.AskName(kDestinationPrompt);
}

// A name without a point anywhere loses its trailing blanks and gets ".bas".
void ApplyExtensionRule(std::string& name) {
  if (name.find('.') != std::string::npos) return;
  name = std::string(TrimTrailingBlanks(name)) + kDefaultExtension;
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
int ListAnsweredSource(Console& console, ChannelTable& channels, ErrorTrap& trap, const ListingCores& cores) {
  JobState state;
  trap.EnterStep(RunStep::Names);
  AskNames(console, state);
  if (state.destination_name.empty()) state.destination_name = kDefaultDestination;
  if (state.source_name.empty()) return trap.EndRun(kExitSuccess);
  ApplyExtensionRule(state.source_name);
  // From here on Ctrl-C is the listing's break, also while a channel waits.
  if (console.BreakRequested()) return trap.EndRun(console.BreakExitStatus());

  trap.EnterStep(RunStep::Opening);
  channels.OpenChannel(state.source_name, kSourceChannel, OpenMode::Input);
  channels.CheckStreamsNotRead();
  const PrintRequest print{.title = state.source_name, .sheet = kListingSheet};
  channels.OpenChannel(state.destination_name, kListingChannel, OpenMode::Output, {NameOrigin::Prompt}, {}, print,
                       {.creator = ReleaseText()});

  ProgressText progress;
  if (!ListOpenSource(console, channels, trap, state, progress, cores)) return trap.EndRun(console.BreakExitStatus());

  trap.EnterStep(RunStep::Closing);
  channels.CloseChannel(kSourceChannel);
  channels.CloseChannel(kListingChannel);
  return trap.EndRun(kExitSuccess);
}

}  // namespace

int RunListingJob(Console& console, ChannelTable& channels, const ListingCores& cores) {
  WriteBanner(console);
  ErrorTrap trap(console, channels);
  return trap.Run([&] {
    try {
      return ListAnsweredSource(console, channels, trap, cores);
    } catch (const BreakDuringAnswer&) {
      return EndAnswerBroken(console);
    }
  });
}

}  // namespace tav
