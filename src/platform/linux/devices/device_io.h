// Host character devices: finding printer ports, writing without hanging,
// printer status, and raw mode.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/condition.h"

namespace tav {

// How long a device may refuse more bytes before the write gives up.
constexpr std::chrono::milliseconds kDevicePatience{30000};
// Once the break key is pressed, how long a device may take nothing before
// the write gives up.
constexpr std::chrono::milliseconds kPatienceAfterBreak{1000};
// A patience without limit: the write waits for room as long as the reader
// lives (a pager that the user reads at leisure), until a break.
constexpr std::chrono::milliseconds kNoPatienceLimit = std::chrono::milliseconds::max();

// The host device of printer port 1 to 3: the first of <folder>/lp(n-1)
// and <folder>/usb/lp(n-1) that is a character device.
std::optional<std::string> PrinterDevicePath(const std::string& device_folder, int port);

// The host device of serial port n: <folder>/ttyS(n-1).
std::string SerialDevicePath(const std::string& device_folder, int port);

// Asks a printer driver to report a printer error at once rather than wait
// for the printer to recover, so that a printer out of paper never hangs
// the program. Devices that know no such request are left as they are.
void AskPrinterNotToWait(int fd);

// The condition of a printer write that failed with the given errno: the
// printer's own status when the driver reports one, else the errno's (a
// wait that the break key ended, EINTR, is Interrupted).
Condition PrinterWriteCondition(int fd, int error);

struct WriteOutcome {
  std::size_t written = 0;
  // 0 when everything was written; ETIMEDOUT when patience ran out, EINTR
  // when the break key was pressed and the device then took nothing for
  // kPatienceAfterBreak.
  int error = 0;
};

// Writes all bytes to a descriptor opened with O_NONBLOCK. A device that
// takes nothing for `patience` on end gives up the write. A break does not
// cut the write short while the device goes on taking bytes, so that the
// statement in progress, and the listing with it, ends where a statement
// ends; a device that then takes nothing for kPatienceAfterBreak gives the
// write up with what it took, so a break never waits long on a destination
// that has stopped. So does a write made once a break has been taken (the
// listing stopped between two lines, and its last block goes out at the
// close).
WriteOutcome WriteAll(int fd, const char* data, std::size_t size, std::chrono::milliseconds patience);

// Writes all bytes as WriteAll does. A disk or device that fills takes what
// fits: Ok with the smaller count.
Condition WriteTakingWhatFits(int fd, const char* data, std::size_t size, std::size_t& written,
                              std::chrono::milliseconds patience = kDevicePatience);

// Waits until a descriptor opened with O_NONBLOCK has something to read, or
// has met its end: Ok, or Interrupted when the break key ended the wait.
Condition WaitReadable(int fd);

// Raw mode on a terminal: no processing of input or output, so the bytes
// pass unchanged. The old settings are saved for when the file is closed.
// Other devices are left as they are.
Condition MakeRawTerminal(int fd);

}  // namespace tav
