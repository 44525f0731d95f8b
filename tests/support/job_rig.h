// A whole run of the listing job on the in-memory platform, for tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/console.h"
#include "command_line.h"
#include "job/command_line_run.h"
#include "job/job_driver.h"
#include "support/faulty_file_system.h"
#include "support/memory_platform.h"

namespace tav::test {

// The platform starts in C:\WORK with standard input and output redirected,
// so a run takes its answers from Run's text and its console text can be
// read back from StandardOutput(). Its files go through files, which can be
// made to fail.
struct JobRig {
  MemoryPlatform platform;
  FaultyFileSystem files{platform};
  Console console{platform};
  ChannelTable channels{files, platform};

  JobRig() {
    platform.SetCurrentDirectory("WORK");
    platform.SetStandardInputRedirected(true);
    platform.SetStandardOutputRedirected(true);
  }

  int Run(const std::string& answers, const ListingCores& cores = {}) {
    platform.SetInput(answers);
    return RunListingJob(console, channels, cores);
  }

  // The run that the words of a command line ask for, which must ask for a
  // listing; standard input holds input.
  int RunWords(const std::vector<std::string>& words, const std::string& input = "", const ListingCores& cores = {}) {
    const CommandLine line = ParseCommandLine(words);
    EXPECT_EQ(line.kind, CommandLine::Kind::Listing) << line.problem;
    platform.SetInput(input);
    return RunCommandLine(console, channels, line.request, cores);
  }

  // Lists the source lines (CR LF after each) from C:\WORK\PROG.BAS to
  // C:\WORK\PROG.LST and gives the listing.
  std::string ListToFile(const std::string& source) {
    platform.AddFile("C:\\WORK\\PROG.BAS", source);
    last_status = Run("prog\rprog.lst\r");
    return platform.FileBytes("C:\\WORK\\PROG.LST").value_or("<no listing>");
  }

  int last_status = -1;
};

// The bytes printer port 1 receives in text mode when the source, named
// PROG.BAS, is listed on it.
inline std::string PortBytesOf(const std::string& source) {
  JobRig rig;
  rig.platform.InstallPrinter(1);
  rig.platform.AddFile("C:\\WORK\\PROG.BAS", source);
  rig.Run("prog\rlpt1:\r");
  return rig.platform.PrinterBytes(1);
}

}  // namespace tav::test
