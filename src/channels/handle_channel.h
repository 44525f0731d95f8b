// A channel on a platform handle: a disk file, a system device, a printer
// port or a serial port.
//
// It holds the handle and turns the conditions its operations meet into
// the codes of the failure tables.
#pragma once

#include <cstddef>
#include <string_view>

#include "channels/channel.h"
#include "channels/condition_codes.h"
#include "platform/file_system.h"

namespace tav {

class HandleChannel : public Channel {
 public:
  // character_device: the handle is a device, which decides some codes
  // (not ready is 24 on a device, 71 on a disk).
  HandleChannel(ChannelKind kind, OpenMode mode, FileSystem& files, Handle handle, bool character_device)
      : Channel(kind, mode), files_(files), handle_(handle), character_device_(character_device) {}

  // Closes the handle; a failing close raises its code.
  void Close() override { Check(files_.Close(handle_), ChannelUse::CloseData, Operation::Close); }

 protected:
  // Raises what a condition other than Ok means, as the use meets it.
  void Check(Condition condition, ChannelUse use, Operation operation) const {
    if (condition != Condition::Ok) RaiseForCondition(condition, use, character_device_, operation);
  }
  // Up to size bytes; 0 at the end of the data.
  std::size_t ReadSome(char* buffer, std::size_t size);
  // Writes all bytes; a device that takes fewer raises 57 and stays open.
  void Send(std::string_view bytes, ChannelUse use);

  FileSystem& files() const { return files_; }
  Handle handle() const { return handle_; }

 private:
  FileSystem& files_;
  Handle handle_;
  bool character_device_;
};

}  // namespace tav
