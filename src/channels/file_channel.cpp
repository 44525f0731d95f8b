// A channel on an open platform file.
#include "channels/file_channel.h"

namespace tav {

// A condition other than Ok raises inside Check, so false means only a short count, whose code the
// caller picks.
bool FileChannel::Wrote(std::string_view bytes, ChannelUse use) {
  std::size_t written = 0;
  Check(file_->Write(bytes.data(), bytes.size(), written), use, Operation::Print);
  return written == bytes.size();
}

std::size_t FileChannel::ReadSome(char* buffer, std::size_t size) {
  std::size_t got = 0;
  Check(file_->Read(buffer, size, got), ChannelUse::ReadData, Operation::ReadLine);
  return got;
}

void FileChannel::Send(std::string_view bytes, ChannelUse use) {
  if (!Wrote(bytes, use)) RaiseError(ErrorCode::DeviceIoError, Operation::Print);
}

void FileChannel::SendOrRelease(std::string_view bytes, ErrorCode short_write) {
  if (Wrote(bytes, ChannelUse::WriteData)) return;
  // Reset before the raise, so a handler already finds Released() true; a condition raised in
  // Wrote never gets here and leaves the file held.
  file_.reset();
  RaiseError(short_write, Operation::Print);
}

}  // namespace tav
