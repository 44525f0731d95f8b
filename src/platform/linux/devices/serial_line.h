// A serial port's device, set up with its line settings when it opens.
#pragma once

#include "platform/linux/files/device_file.h"

namespace tav {

class SerialLine : public DeviceFile {
 public:
  using DeviceFile::DeviceFile;

  std::size_t BytesWaiting() override;
};

}  // namespace tav
