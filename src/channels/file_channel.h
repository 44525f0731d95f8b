// A channel on an open platform file: a disk file, a system device, a
// printer port or a serial port.
//
// It owns the file, of the kind of file the channel needs, and turns the
// conditions its operations meet into the codes of the failure tables.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "channels/channel.h"
#include "channels/condition_codes.h"
#include "platform/file_system.h"

namespace tav {

template <typename FileType>
class FileChannel : public Channel {
 public:
  // character_device: the file is a device, which decides some codes (not
  // ready is 24 on a device, 71 on a disk).
  FileChannel(OpenMode mode, std::unique_ptr<FileType> file, bool character_device)
      : Channel(mode), file_(std::move(file)), character_device_(character_device) {}

  // Closes the file; a failing close raises its code.
  void Close() override { Check(file_->Close(), ChannelUse::CloseData, Operation::Close); }
  bool Released() const override { return file_ == nullptr; }

 protected:
  // Raises what a condition other than Ok means, as the use meets it.
  void Check(Condition condition, ChannelUse use, Operation operation) const {
    if (condition != Condition::Ok) RaiseForCondition(condition, use, character_device_, operation);
  }
  // Up to size bytes; 0 at the end of the data.
  std::size_t ReadSome(char* buffer, std::size_t size) {
    std::size_t got = 0;
    Check(file_->Read(buffer, size, got), ChannelUse::ReadData, Operation::ReadLine);
    return got;
  }
  // Writes all bytes; a device that takes fewer raises 57 and stays open.
  void Send(std::string_view bytes, ChannelUse use) {
    if (!Wrote(bytes, use)) RaiseError(ErrorCode::DeviceIoError, Operation::Print);
  }
  // Writes all bytes; a file that takes fewer closes the channel, letting
  // the file go without a report, and then raises short_write.
  void SendOrRelease(std::string_view bytes, ErrorCode short_write) {
    if (Wrote(bytes, ChannelUse::WriteData)) return;
    file_.reset();
    RaiseError(short_write, Operation::Print);
  }

  FileType& file() const { return *file_; }

 private:
  // Writes the bytes: whether the file took them all.
  bool Wrote(std::string_view bytes, ChannelUse use) {
    std::size_t written = 0;
    Check(file_->Write(bytes.data(), bytes.size(), written), use, Operation::Print);
    return written == bytes.size();
  }

  std::unique_ptr<FileType> file_;
  bool character_device_;
};

}  // namespace tav
