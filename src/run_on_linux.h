// The listing job on the Linux platform: the console, the file system and
// the process wired together as the program runs them.
#pragma once

#include <string>

namespace tav {

// Runs the listing job on this process's console and files, with printer
// and serial ports in device_folder (/dev for the program), and gives its
// exit status. The words of argv after the first are the command tail.
int RunOnLinux(const std::string& device_folder, int argc, char** argv);

}  // namespace tav
