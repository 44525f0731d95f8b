// An open file descriptor, closed when it goes.
#pragma once

#include <optional>

#include "platform/file_system.h"

namespace tav {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int fd() const { return fd_; }
  // The host identity of what the descriptor stands for.
  std::optional<FileId> Identity() const;
  // Closes now and reports what the close met; a second close does nothing.
  Condition Close();
  // Hands the descriptor over to a new owner; this one closes nothing.
  int Release();

 private:
  int fd_;
};

}  // namespace tav
