// DeepFolder: mkdirat and openat down the chain, unlinkat back up.
#include "support/deep_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::test {
namespace {

// Builds a chain of nested folders one step at a time, each made and opened relative to the
// descriptor of the folder above it, so the full path is never handed to the system. The
// constructor keeps the descriptors in folders_, parent first. Release serves both the destructor
// and a construction that stops half way: it empties the chain from its top folder, then closes
// the descriptors. ReadAt and WriteAt reach files in the same relative way.
const std::string kLevelName(200, 'd');

// Removes a folder of a folder held open, with everything it holds.
void RemoveFolder(int parent_fd, const std::string& name) {
  int folder_fd = openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder_fd < 0) return;
  DIR* listing = fdopendir(folder_fd);
  if (listing == nullptr) {
    close(folder_fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    std::string inner = entry->d_name;
    if (inner == "." || inner == "..") continue;
    // With flags 0, unlinkat refuses a folder, and that refusal is what leads into the recursion.
    // A symbolic link is removed itself, not followed.
    if (unlinkat(folder_fd, inner.c_str(), 0) != 0) RemoveFolder(folder_fd, inner);
  }
  // closedir also closes folder_fd, which the listing took over from fdopendir.
  closedir(listing);
  unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

DeepFolder::DeepFolder(const std::string& parent, int levels) : path_length_(parent.size()) {
  int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd >= 0) {
    folders_.push_back(fd);
    // The parent counts as one entry, so levels = 3 ends with four descriptors and returns before
    // Release.
    if (folders_.size() > static_cast<std::size_t>(levels)) return;
    bool made = mkdirat(fd, kLevelName.c_str(), 0755) == 0;
    // A level that already exists makes mkdirat fail, which ends the loop and undoes the chain.
    fd = made ? openat(fd, kLevelName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    path_length_ += 1 + kLevelName.size();
  }
  Release();
}

DeepFolder::~DeepFolder() { Release(); }

void DeepFolder::Release() {
  // A single entry is just the parent, with no level opened below it, so nothing is removed.
  if (folders_.size() > 1) RemoveFolder(folders_[0], kLevelName);
  for (int fd : folders_) close(fd);
  folders_.clear();
}

std::string ReadAt(int folder_fd, const std::string& name) {
  int fd = openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  std::string content;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return content;
}

void WriteAt(int folder_fd, const std::string& name, const std::string& bytes) {
  int fd = openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

}  // namespace tav::test
