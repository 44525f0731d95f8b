// Host character devices: finding printer ports, writing without hanging,
// printer status, and raw mode.
#include "platform/linux/devices/device_io.h"

#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/linux/process/break_signal.h"
#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/console/terminal_modes.h"

namespace tav {
namespace {

constexpr std::chrono::milliseconds kPollStep{100};

bool IsCharacterDevicePath(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// Some drivers (the parallel port's among them) report a busy device as
// ready; a short rest after each wait keeps such a wait from spinning.
void RestAfterWait() {
  timespec rest{0, 1000 * 1000};
  nanosleep(&rest, nullptr);
}

// Waits for room to write, one step at a time: Ready to try again, TimedOut
// once the deadline has passed, Break when the break key ended the wait,
// Resumed when the program continues after a stop. After a break the wait
// is only bounded by the deadline.
WaitResult WaitWritable(int fd, const Deadline& deadline, bool after_break) {
  if (deadline.Passed()) return WaitResult::TimedOut;
  const Deadline step = Deadline::Sooner(deadline, Deadline(kPollStep));
  WaitResult waited = WaitResult::Ready;
  if (after_break) {
    pollfd watched{fd, POLLOUT, 0};
    if (poll(&watched, 1, step.MillisLeft()) <= 0) return WaitResult::Ready;  // a step that timed out, or a signal
  } else {
    waited = WaitUnlessBreak(fd, POLLOUT, step);
  }
  if (waited == WaitResult::Break || waited == WaitResult::Resumed) return waited;
  if (waited == WaitResult::Ready) RestAfterWait();
  return WaitResult::Ready;  // a step that timed out tries again
}

// The condition that a printer's status bits report, Ok when they report
// nothing wrong.
Condition PrinterStatusCondition(int status) {
  if (status & LP_POUTPA) return Condition::OutOfPaper;
  if (!(status & LP_PSELECD)) return Condition::NotReady;
  if (!(status & LP_PERRORP)) return Condition::WriteFault;  // the error line is active low
  return Condition::Ok;
}

}  // namespace

std::optional<std::string> PrinterDevicePath(const std::string& device_folder, int port) {
  if (port < 1 || port > 3) return std::nullopt;
  std::string number = std::to_string(port - 1);
  for (const std::string& path : {device_folder + "/lp" + number, device_folder + "/usb/lp" + number}) {
    if (IsCharacterDevicePath(path)) return path;
  }
  return std::nullopt;
}

std::string SerialDevicePath(const std::string& device_folder, int port) {
  return device_folder + "/ttyS" + std::to_string(port - 1);
}

void AskPrinterNotToWait(int fd) { ioctl(fd, LPABORT, 1); }

Condition PrinterWriteCondition(int fd, int error) {
  int status = 0;
  if (ioctl(fd, LPGETSTATUS, &status) == 0) {
    Condition reported = PrinterStatusCondition(status);
    if (reported != Condition::Ok) return reported;
  }
  return ConditionForErrno(error, HostStep::PrinterWrite);
}

Condition WriteTakingWhatFits(int fd, const char* data, std::size_t size, std::size_t& written,
                              std::chrono::milliseconds patience) {
  WriteOutcome outcome = WriteAll(fd, data, size, patience);
  written = outcome.written;
  if (outcome.error == 0 || IsDiskFullErrno(outcome.error)) return Condition::Ok;
  return ConditionForErrno(outcome.error, HostStep::Write);
}

WriteOutcome WriteAll(int fd, const char* data, std::size_t size, std::chrono::milliseconds patience) {
  WriteOutcome outcome;
  bool after_break = BreakTaken();
  // How long the device may take nothing from now on.
  auto next_deadline = [&] { return Deadline(after_break ? std::min(patience, kPatienceAfterBreak) : patience); };
  Deadline deadline = next_deadline();
  while (outcome.written < size) {
    ssize_t n = write(fd, data + outcome.written, size - outcome.written);
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
      deadline = next_deadline();
    } else if (n == 0) {
      outcome.error = ENOSPC;
      break;
    } else if (errno == EAGAIN) {
      // After a continue the wait goes on to the same deadline, which the
      // time stopped does not count against.
      WaitResult waited = WaitWritable(fd, deadline, after_break);
      if (waited == WaitResult::Break) {
        after_break = true;
        deadline = Deadline::Sooner(deadline, Deadline(kPatienceAfterBreak));
      } else if (waited == WaitResult::TimedOut || waited == WaitResult::Failed) {
        outcome.error = after_break ? EINTR : ETIMEDOUT;
        break;
      }
    } else if (errno != EINTR) {
      outcome.error = errno;
      break;
    }
  }
  return outcome;
}

Condition WaitReadable(int fd) {
  for (;;) {
    switch (WaitUnlessBreak(fd, POLLIN, Deadline::Never())) {
      case WaitResult::Ready: return Condition::Ok;
      case WaitResult::Break: return Condition::Interrupted;
      case WaitResult::Resumed: continue;
      case WaitResult::TimedOut:
      case WaitResult::Failed: return Condition::GeneralFailure;
    }
  }
}

Condition MakeRawTerminal(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return Condition::Ok;  // not a terminal: nothing to change
  cfmakeraw(&mode);
  return ConditionForErrno(ReplaceTerminalMode(fd, mode), HostStep::Other);
}

}  // namespace tav
