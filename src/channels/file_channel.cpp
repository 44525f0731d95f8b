// A channel on an open platform file.
#include "channels/file_channel.h"

namespace tav {

std::size_t FileChannel::ReadSome(char* buffer, std::size_t size) {
  std::size_t got = 0;
  Check(file_->Read(buffer, size, got), ChannelUse::ReadData, Operation::ReadLine);
  return got;
}

void FileChannel::Send(std::string_view bytes, ChannelUse use) {
  std::size_t written = 0;
  Check(file_->Write(bytes.data(), bytes.size(), written), use, Operation::Print);
  if (written < bytes.size()) RaiseError(ErrorCode::DeviceIoError, Operation::Print);
}

}  // namespace tav
