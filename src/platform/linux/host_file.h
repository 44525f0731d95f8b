// One open handle of the Linux platform.
//
// What stands behind a handle answers the handle operations itself: a disk
// file, a character device (or a FIFO or a socket), a printer device, a
// serial line, the console's input or output. The platform keeps one such
// object per handle.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/file_system.h"

namespace tav {

class HostFile {
 public:
  virtual ~HostFile() = default;
  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // got == 0 with Ok at the end of the data. A handle that only takes
  // bytes refuses.
  virtual Condition Read(char*, std::size_t, std::size_t& got) {
    got = 0;
    return Condition::AccessDenied;
  }
  // A disk that fills takes what fits: Ok with the smaller count. A handle
  // that only gives bytes refuses.
  virtual Condition Write(const char*, std::size_t, std::size_t& written) {
    written = 0;
    return Condition::AccessDenied;
  }
  // Only a disk file has something to cut or a position to move.
  virtual Condition Truncate() { return Condition::Ok; }
  virtual Condition SeekToEnd() { return Condition::Ok; }
  // Releases what the handle holds; the destructor does the same without
  // reporting.
  virtual Condition Close() = 0;
  virtual bool IsCharacterDevice() const { return true; }
  virtual Condition SetRawMode() { return Condition::Ok; }
  virtual std::optional<FileId> Identity() const { return std::nullopt; }
  virtual bool IsNetworkPrinter() const { return false; }
  // Received bytes waiting to be read.
  virtual std::size_t BytesWaiting() { return 0; }
};

}  // namespace tav
