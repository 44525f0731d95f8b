// Writing a system device: a character device named as a file, such as NUL
// or a terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "channels/file_system_channel.h"

namespace tav {

class DeviceOutput final : public FileSystemChannel {
 public:
  DeviceOutput(std::unique_ptr<File> file, std::string path, std::optional<FileId> identity)
      : FileSystemChannel(OpenMode::Output, std::move(file), true, std::move(path), identity) {}

  int Column() const override { return column_; }
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r\n"); }

 private:
  std::string bytes_;  // what goes out of the bytes last given
  std::uint8_t column_ = 0;
};

}  // namespace tav
