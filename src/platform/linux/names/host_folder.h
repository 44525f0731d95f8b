// A host folder held open while a DOS path is walked, so that each name is
// found and opened relative to the folder before it and never through an
// absolute host path, which the host refuses beyond its path length limit.
//
// A folder the user may pass but not read is held all the same: its entries
// can be opened by name, but it cannot be listed.
//
// The folder listed last is kept, so that a run that looks up a source and
// a destination in one folder reads it once: the listing serves again while
// the folder is the same and unchanged since (its change time, which the
// host sets on every new, removed or renamed entry and which no one can set
// back). Only a folder whose last change lies a while back is kept, so that
// a change made in the same tick of the host's clock is never missed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/condition.h"

namespace tav {

// The names of a folder's entries, "." and ".." left out, in the order the
// host gives them.
class FolderListing {
 public:
  explicit FolderListing(std::string names, const std::vector<std::size_t>& ends);

  const std::vector<std::string_view>& names() const { return views_; }

 private:
  std::string names_;  // one after the other
  std::vector<std::string_view> views_;
};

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
  // Whether the folder's entries can be listed, not only opened by name.
  bool Listable() const { return readable_; }
  // The folder's entries; AccessDenied when the folder may be passed but
  // not read.
  Condition List(std::shared_ptr<const FolderListing>& listing) const;
  // How many bytes the host says the folder's entries take (about twenty to
  // forty an entry on the usual file systems), 0 when it cannot tell.
  std::size_t SizeInBytes() const;

  // How many times a folder's entries have been read from the host, for
  // the tests of the kept listing.
  static std::size_t HostReadings();

 private:
  Condition OpenAt(int base_fd, const std::string& path);

  int fd_ = -1;
  bool readable_ = false;
};

}  // namespace tav
