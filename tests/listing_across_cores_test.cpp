// Listings made across the cores against the same runs on one thread: the
// bytes of the destination and of the console, the exit status and the
// failure lines, byte for byte, for one source in slices (small slices
// forced, so that a cut falls at every place of a short text) and for
// several sources each on a worker; failures through the in-memory
// platform; the built program on real files against itself on one core.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "job/job_state.h"
#include "platform/linux/process/worker_threads.h"
#include "support/binary_run.h"
#include "support/job_rig.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// What a run left: the destination, the console, the status.
struct Outcome {
  std::string listing;
  std::string console;
  std::string errors;
  int status = -1;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "status " << outcome.status << ", listing of " << outcome.listing.size() << " bytes, console of "
       << outcome.console.size() << " bytes, errors \"" << outcome.errors << "\"";
}

// One run on the in-memory platform: sources added, faults planned by
// prepare, the dialogue or a command line run with or without the cores.
struct ListingRun {
  std::vector<std::pair<std::string, std::string>> sources = {};  // DOS path, bytes
  std::function<void(JobRig&)> prepare = [](JobRig&) {};
  std::vector<std::string> words = {};  // empty: the dialogue, PROG to PROG.LST
  std::size_t slice_bytes = 64;

  Outcome Make(bool across_cores) const {
    JobRig rig;
    rig.platform.SetBlockSize(kBlock);
    for (const auto& [path, bytes] : sources) rig.platform.AddFile(path, bytes);
    prepare(rig);
    WorkerThreads workers(4);
    ListingCores cores;
    if (across_cores) {
      cores = {.workers = &workers, .whole_source_bytes = 1 << 20, .sliced_from_bytes = 1,
               .slice_bytes = slice_bytes};
    }
    Outcome outcome;
    outcome.status = words.empty() ? rig.Run("prog\rprog.lst\r", cores) : rig.RunWords(words, "", cores);
    outcome.listing = rig.platform.FileBytes("C:\\WORK\\PROG.LST").value_or("<none>");
    outcome.console = rig.platform.StandardOutput();
    outcome.errors = rig.platform.StandardError();
    return outcome;
  }
};

void ExpectSameAcrossCores(const ListingRun& run) {
  const Outcome one_thread = run.Make(false);
  EXPECT_EQ(run.Make(true), one_thread);
}

// Lines thick with what the line rules and the page act on: CR, LF, NUL,
// tabs, bytes 26 (in the last text alone), the words of the definition
// test, long lines, empty lines.
std::string RandomText(unsigned seed, std::size_t lines, bool with_end_mark) {
  std::mt19937 random(seed);
  const std::vector<std::string> pieces = {"\r\n", "\r", "\n", std::string(1, '\0'), "\t", "SUB ", "FUNCTION ",
                                           "END", "GOSUB", "x", "ab", std::string(80, 'w'), "\n\r", "\r\r\n", " "};
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    const int words = static_cast<int>(random() % 8);
    for (int w = 0; w < words; ++w) text += pieces[random() % pieces.size()];
    text += "\r\n";
  }
  if (with_end_mark) text.insert(text.size() * 3 / 4, "\x1a" "after the end mark\r\n");
  return text;
}

// A program of definitions and plain lines, some past 76 characters.
std::string Program(std::size_t lines, std::size_t definition_every = 37) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    if (i % definition_every == 5) {
      text += "SUB Part" + std::to_string(i) + " (x AS INTEGER)\r\n";
    } else if (i % 11 == 3) {
      text += "  PRINT \"" + std::string(90, 'a' + static_cast<char>(i % 26)) + "\"\r\n";
    } else {
      text += "  x = x + " + std::to_string(i) + "\r\n";
    }
  }
  return text;
}

// Definitions where a page fills: on its 60th and 61st lines, two in a
// row, one after a continuation line.
std::string DefinitionsAtPageEnds() {
  std::string text;
  for (int i = 0; i < 59; ++i) text += "a\r\n";
  text += "SUB One\r\nSUB Two\r\n" + std::string(100, 'c') + "\r\nFUNCTION Three\r\n";
  for (int i = 0; i < 60; ++i) text += "b\r\n";
  return text + "SUB Four\r\n";
}

// A slice starts its counters where the lines before it leave them: as a
// count of single precision, one step at a time, leaves them, stopping at
// 16,777,216.
TEST(ListingAcrossCores, CountersStartWhereOneStepAtATimeLeavesThem) {
  for (const float start : {0.0f, 16777000.0f, 16777215.0f, 16777216.0f}) {
    for (const std::uint64_t more : {0u, 1u, 2u, 300u, 5000000u}) {
      float stepped = start;
      for (std::uint64_t i = 0; i < more && stepped < 16777217.0f; ++i) stepped += 1;
      EXPECT_EQ(CountedOn(start, more), stepped) << start << " + " << more;
    }
  }
}

TEST(ListingAcrossCores, OneSourceInSlicesIsTheOneThreadListing) {
  const std::string kProgram = Program(900);
  struct Case {
    const char* name;
    std::string text;
    std::size_t slice_bytes;
  };
  const std::vector<Case> cases = {
      {"a program, small slices", kProgram, 64},
      {"pages filled by their lines", Program(2000, 700), 50},
      {"a program, a slice per line or so", kProgram, 7},
      {"a program, one byte a slice", kProgram.substr(0, 4000), 1},
      {"definitions in a row, on the 61st line and past it", DefinitionsAtPageEnds(), 5},
      {"random text", RandomText(1, 400, false), 16},
      {"random text, one byte a slice", RandomText(2, 60, false), 1},
      {"random text with a byte 26", RandomText(3, 400, true), 32},
      {"a last line without its end", kProgram + "  END", 100},
      {"no line end near the start", std::string(70 * 1024, 'q') + "\r\n" + kProgram, 4096},
      {"empty", "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAcrossCores({.sources = {{"C:\\WORK\\PROG.BAS", c.text}}, .slice_bytes = c.slice_bytes});
  }
}

TEST(ListingAcrossCores, CommandLineRulesInSlices) {
  std::string lf_program;
  for (std::size_t i = 0; i < 700; ++i) lf_program += (i % 41 == 0 ? "FUNCTION F\t(a)\n" : "\tx\t= 1\r\n");
  for (const char* tabs : {"--tabs=8", "--tabs=0"}) {
    SCOPED_TRACE(tabs);
    ExpectSameAcrossCores({.sources = {{"C:\\WORK\\PROG.BAS", lf_program}},
                           .words = {"-q", tabs, "-o", "PROG.LST", "PROG.BAS"},
                           .slice_bytes = 9});
    ExpectSameAcrossCores({.sources = {{"C:\\WORK\\PROG.BAS", RandomText(4, 300, false)}},
                           .words = {"-q", tabs, "-o", "PROG.LST", "PROG.BAS"},
                           .slice_bytes = 3});
  }
}

// A failure to write at a block, at its first byte or inside it, short or
// refused; a read that fails at a byte; a line too long; error 6.
TEST(ListingAcrossCores, FailuresAreMetWhereOneThreadMeetsThem) {
  const std::string program = Program(6000);  // listing of several blocks
  struct Case {
    const char* name;
    std::function<void(JobRig&)> prepare;
  };
  const std::vector<Case> cases = {
      {"disk full at block 2's first byte", [](JobRig& rig) { rig.files.ShortWriteAtByte(kBlock + 1); }},
      {"disk full inside block 3", [](JobRig& rig) { rig.files.ShortWriteAtByte(2 * kBlock + 777); }},
      {"write fault at block 2",
       [](JobRig& rig) { rig.files.FailWriteAtByte(kBlock + 10, Condition::WriteFault); }},
      {"the last block full", [](JobRig& rig) { rig.files.ShortWriteAtByte(3 * kBlock + 5); }},
      {"read error at byte 70,000",
       [](JobRig& rig) { rig.files.FailReadAtByte(70000, Condition::ReadFault); }},
      {"read error at byte 1", [](JobRig& rig) { rig.files.FailReadAtByte(1, Condition::ReadFault); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAcrossCores({.sources = {{"C:\\WORK\\PROG.BAS", program}}, .prepare = c.prepare, .slice_bytes = 1000});
  }
  {
    SCOPED_TRACE("read error in the first slice, past the bytes read for its size");
    ExpectSameAcrossCores({.sources = {{"C:\\WORK\\PROG.BAS", program}},
                           .prepare = [](JobRig& rig) { rig.files.FailReadAtByte(70000, Condition::ReadFault); },
                           .slice_bytes = 100000});
  }
  {
    SCOPED_TRACE("read error past a byte 26, where the listing has ended");
    ExpectSameAcrossCores(
        {.sources = {{"C:\\WORK\\PROG.BAS", program + "\x1a" + program}},
         .prepare = [&](JobRig& rig) { rig.files.FailReadAtByte(program.size() + 5000, Condition::ReadFault); },
         .slice_bytes = 1000});
  }
  SCOPED_TRACE("a line too long");
  ExpectSameAcrossCores(
      {.sources = {{"C:\\WORK\\PROG.BAS", program + std::string(40000, 'L') + "\r\n" + program}},
       .slice_bytes = 1000});
}

TEST(ListingAcrossCores, DefinitionPastPage32767Overflows) {
  // 61 lines a page: a definition on page 32,768.
  std::string text;
  text.reserve(32768 * 61 * 3);
  for (int i = 0; i < 32767 * 61; ++i) text += "a\r\n";
  text += "SUB Late\r\n  b\r\n";
  const ListingRun run{.sources = {{"C:\\WORK\\PROG.BAS", text}}, .slice_bytes = 256 * 1024};
  const Outcome one_thread = run.Make(false);
  EXPECT_EQ(one_thread.status, 6);
  EXPECT_EQ(run.Make(true), one_thread);
}

// A break is taken after a line: the one-thread run broken after the line
// the console shows last leaves the very same. The dialogue asks for a
// break once before it opens the source, then after every line; across
// the cores, before each slice is written.
TEST(ListingAcrossCores, BreakStopsAfterALine) {
  const std::string program = Program(3000);
  for (int call : {2, 4}) {
    SCOPED_TRACE(call);
    ListingRun run{.sources = {{"C:\\WORK\\PROG.BAS", program}},
            .prepare = [call](JobRig& rig) { rig.platform.RequestBreakAtCall(call); },
            .slice_bytes = 2000};
    const Outcome across = run.Make(true);
    EXPECT_EQ(across.status, 130);
    const std::size_t last = across.console.rfind("printing line # ");
    ASSERT_NE(last, std::string::npos);
    const int lines = std::stoi(across.console.substr(last + 16));
    run.prepare = [lines](JobRig& rig) { rig.platform.RequestBreakAtCall(lines + 1); };
    EXPECT_EQ(across, run.Make(false));
  }
}

TEST(ListingAcrossCores, SeveralSourcesEachOnAWorker) {
  std::vector<std::pair<std::string, std::string>> sources;
  std::vector<std::string> words = {"-o", "PROG.LST"};
  for (int i = 0; i < 12; ++i) {
    const std::string name = "S" + std::to_string(i) + ".BAS";
    sources.push_back({"C:\\WORK\\" + name, i % 3 == 0 ? RandomText(10 + i, 50, i == 6) : Program(150 + 40 * i)});
    words.push_back(name);
  }
  sources.push_back({"C:\\WORK\\EMPTY.BAS", ""});
  words.push_back("EMPTY.BAS");
  struct Case {
    const char* name;
    std::function<void(JobRig&)> prepare;
  };
  const std::vector<Case> cases = {
      {"all listed", [](JobRig&) {}},
      {"disk full at block 2", [](JobRig& rig) { rig.files.ShortWriteAtByte(kBlock + 3); }},
      {"read error in a source", [](JobRig& rig) { rig.files.FailReadAtByte(9000, Condition::ReadFault); }},
      {"a break", [](JobRig& rig) { rig.platform.RequestBreakAtCall(3); }},  // the first is before the listing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingRun run{.sources = sources, .prepare = c.prepare, .words = words};
    const Outcome across = run.Make(true);
    if (std::string(c.name) == "a break") {
      // Stopped after the first line of a source: a prefix of the whole.
      EXPECT_EQ(across.status, 130);
      const Outcome whole = ListingRun{.sources = sources, .words = words}.Make(false);
      EXPECT_TRUE(whole.listing.starts_with(across.listing));
      EXPECT_TRUE(across.listing.ends_with("\r\n"));
      continue;
    }
    EXPECT_EQ(across, run.Make(false));
  }
}

// The built program on real files, across the cores it may use, against
// itself on one core.
TEST(ListingAcrossCores, BuiltProgramListsAsOnOneCore) {
  TempFolder folder;
  std::string big;
  while (big.size() < 6 * 1024 * 1024) big += Program(2000);
  folder.Write("big.bas", big);
  std::vector<std::string> many = {"-o", "many.lst"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "s" + std::to_string(i) + ".bas";
    folder.Write(name, Program(300 + i));
    many.push_back(name);
  }
  const std::string answers = "big.bas\rbig.lst\r";
  auto run_both = [&](const std::vector<std::string>& words, const std::string& listing) {
    std::vector<std::string> one_core = {"-c", "0", TAVELORN_BINARY};
    one_core.insert(one_core.end(), words.begin(), words.end());
    const ProgramRun single = RunProgram("taskset", one_core, folder.path(), answers);
    const std::string single_listing = folder.Read(listing);
    const ProgramRun across = RunProgram(TAVELORN_BINARY, words, folder.path(), answers);
    EXPECT_EQ(across.exit_status, single.exit_status);
    EXPECT_EQ(across.output, single.output);
    EXPECT_EQ(across.errors, single.errors);
    EXPECT_EQ(folder.Read(listing), single_listing);
  };
  run_both({}, "big.lst");
  run_both(many, "many.lst");
  run_both({"-o", "big2.lst", "big.bas"}, "big2.lst");
}

}  // namespace
}  // namespace tav::test
