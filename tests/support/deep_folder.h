// A chain of nested folders whose host path is longer than the host allows
// a path to be, made, read and removed through descriptors only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tav::test {

class DeepFolder {
 public:
  // levels folders of 200 characters each, one inside the other, under an
  // existing folder.
  DeepFolder(const std::string& parent, int levels);
  // Removes the chain and everything in it.
  ~DeepFolder();
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  bool ok() const { return folders_.size() > 1; }
  // The innermost folder and the one that holds it.
  int fd() const { return folders_.back(); }
  int parent_fd() const { return folders_[folders_.size() - 2]; }
  // The host path's length, which no call may be given whole.
  std::size_t path_length() const { return path_length_; }

 private:
  void Release();

  std::vector<int> folders_;  // the parent first
  std::size_t path_length_ = 0;
};

// The whole content of a file in a folder held open, or "<missing>".
std::string ReadAt(int folder_fd, const std::string& name);
void WriteAt(int folder_fd, const std::string& name, const std::string& bytes);

}  // namespace tav::test
