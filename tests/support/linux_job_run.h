// A whole run of the listing job in the test's own process on the Linux
// platform: its files and devices (printer and serial ports in a device
// folder of the test's own) through the fault wrapper, its console in memory
// and redirected both ways, so that real files and devices meet any fault.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/console/linux_console.h"
#include "support/faulty_file_system.h"

namespace tav::test {

struct LinuxJobRun {
  int status;
  std::string console_output;
  std::vector<std::string> calls;  // the file-system calls, as the fault wrapper counted them
};

// Runs the job with the answers as its input, in the working directory;
// plan makes the wrapper fail what the test wants failed.
LinuxJobRun RunJobOnLinux(LinuxConsole& host_console, const std::string& device_folder, const std::string& answers,
                          const std::function<void(FaultyFileSystem&)>& plan = {});

}  // namespace tav::test
