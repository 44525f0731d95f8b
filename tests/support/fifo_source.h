// A named pipe as a program's source, written by the test while the program
// lists it.
//
// The test holds the pipe open for reading and writing, so that it opens
// without waiting for the program and the program never meets its end
// while the test holds it: a source that stalls for as long as the test
// wants. Close ends it.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_folder.h"

namespace tav::test {

class FifoSource {
 public:
  // The pipe folder/name, made and opened here.
  FifoSource(const TempFolder& folder, const std::string& name);
  ~FifoSource() { Close(); }
  FifoSource(const FifoSource&) = delete;
  FifoSource& operator=(const FifoSource&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Writes what the pipe takes now, and drops the rest; whether it took all.
  bool Feed(std::string_view bytes);
  // Whether the program has read all that was written.
  bool Drained() const;
  // The source ends.
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace tav::test
