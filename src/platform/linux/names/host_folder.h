// A host folder held open while a DOS path is walked, so that each name is
// found and opened relative to the folder before it and never through an
// absolute host path, which the host refuses beyond its path length limit.
//
// A folder the user may pass but not read is held all the same: its entries
// can be opened by name, but it cannot be listed.
#pragma once

#include <functional>
#include <string>

#include "platform/condition.h"

namespace tav {

class HostFolder {
 public:
  HostFolder() = default;
  ~HostFolder();
  HostFolder(HostFolder&& other) noexcept;
  HostFolder& operator=(HostFolder&& other) noexcept;
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;

  // Holds the folder a host path names ("/" or "." for the working folder).
  Condition Open(const std::string& host_path);
  // Holds the folder of one entry of the folder held now, instead of it;
  // PathNotFound when the entry is no folder.
  Condition Enter(const std::string& host_name);

  // The descriptor the folder's entries are opened relative to.
  int fd() const { return fd_; }
  // Whether the folder has an entry of exactly this name (a symbolic link
  // counts as itself): Ok, FileNotFound, or what stopped the look.
  Condition Has(const std::string& host_name) const;
  // Calls visit with the name of each of the folder's entries, "." and ".."
  // left out; AccessDenied when the folder may be passed but not read.
  Condition ForEachEntry(const std::function<void(const std::string&)>& visit) const;

 private:
  Condition OpenAt(int base_fd, const std::string& path);

  int fd_ = -1;
  bool readable_ = false;
};

}  // namespace tav
