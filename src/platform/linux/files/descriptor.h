// An open file descriptor, closed when it goes.
#pragma once

#include <sys/stat.h>

#include <ctime>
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
  // Closes now and reports what the close met; a second close does nothing.
  Condition Close();
  // Hands the descriptor over to a new owner; this one closes nothing.
  int Release();

 private:
  int fd_;
};

// A duplicate of fd, closed on exec and numbered above standard input,
// output and error, so that it never stands in for one of them; -1 when fd
// is not open or no descriptor is left.
int DuplicateDescriptor(int fd);

// Whether fd is open for writing (or for reading): a standard stream held
// for one the program was started without is open for neither.
bool OpenFor(int fd, bool writing);

// The host identity of the file a status tells of.
FileId IdentityOf(const struct stat& status);
// A host time in local time; nothing where it has none.
std::optional<std::tm> LocalTime(std::time_t time);

// The host identity of the regular file open on fd; nothing for anything
// else (a terminal, a pipe, a device), which may stand for standard input
// and standard output at once without being one file read and written.
std::optional<FileId> RegularFileIdentity(int fd);

}  // namespace tav
