// A printer port's device file (a parallel or USB printer): a write that
// fails is reported by the printer's own status where the driver gives one,
// and a printer out of paper never makes the program wait forever.
#pragma once

#include "platform/linux/files/device_file.h"

namespace tav {

class PrinterDevice final : public PrinterFile {
 public:
  explicit PrinterDevice(int fd);

  // Puts the device in raw mode, as the port is opened.
  Condition MakeRaw() { return handle_.MakeRaw(); }
  Condition Write(const char* data, std::size_t size, std::size_t& written) override;
  Condition Close() override { return handle_.Close(); }
  bool IsNetworkPrinter() const override { return false; }
  bool TakesPdf() const override { return false; }
  std::optional<PaperSize> DefaultPaper() const override { return std::nullopt; }

 private:
  DeviceHandle handle_;
};

}  // namespace tav
