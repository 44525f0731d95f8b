// The listing job on the Linux platform: the console, the file system and
// the process wired together as the program runs them.
#pragma once

#include <string>

#include "job/listing_request.h"

namespace tav {

// The dialogue on this process's console and files, with printer and serial
// ports in device_folder (/dev for the program); gives its exit status.
int RunOnLinux(const std::string& device_folder);

// The run a command line asks for, as RunOnLinux above.
int RunOnLinux(const std::string& device_folder, const ListingRequest& request);

}  // namespace tav
