// A printer port's device file.
#include "platform/linux/devices/printer_device.h"

#include "platform/linux/devices/device_io.h"

namespace tav {

// Writes to a printer port with bounded patience. The driver is asked at construction not to wait,
// and a failed write takes its condition from PrinterWriteCondition.
PrinterDevice::PrinterDevice(int fd) : handle_(fd) { AskPrinterNotToWait(fd); }

Condition PrinterDevice::Write(const char* data, std::size_t size, std::size_t& written) {
  WriteOutcome outcome = WriteAll(handle_.fd(), data, size, kDevicePatience);
  written = outcome.written;
  return outcome.error == 0 ? Condition::Ok : PrinterWriteCondition(handle_.fd(), outcome.error);
}

}  // namespace tav
