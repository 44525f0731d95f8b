// A channel on a platform handle.
#include "channels/handle_channel.h"

namespace tav {

// Both transfers pass through Check, which raises the code of a failed condition before the byte
// count is used; a short write that reports Ok is caught separately.
std::size_t HandleChannel::ReadSome(char* buffer, std::size_t size) {
  std::size_t got = 0;
  Check(files_.Read(handle_, buffer, size, got), ChannelUse::ReadData, Operation::ReadLine);
  return got;
}

void HandleChannel::Send(std::string_view bytes, ChannelUse use) {
  std::size_t written = 0;
  Check(files_.Write(handle_, bytes.data(), bytes.size(), written), use, Operation::Print);
  if (written < bytes.size()) RaiseError(ErrorCode::DeviceIoError, Operation::Print);
}

}  // namespace tav
