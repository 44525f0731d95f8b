// Line settings of a serial port, as termios.
#include "platform/linux/devices/serial_setup.h"

#include <termios.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/linux/files/errno_conditions.h"
#include "platform/linux/console/terminal_modes.h"

namespace tav {
namespace {

// Turns serial settings into a termios mode and installs it on a line. ConfigureSerialLine reads
// the current mode, MakeSerialMode edits it in place with the three lookup helpers, and
// ReplaceTerminalMode puts it into force. A speed outside the table is refused before anything
// changes, while an unlisted parity or data size falls back to no parity or eight bits.
std::optional<speed_t> SpeedConstant(long speed) {
  static constexpr std::array<std::pair<long, speed_t>, 19> kSpeeds = {{
      {50, B50},       {75, B75},         {110, B110},       {134, B134},   {150, B150},
      {200, B200},     {300, B300},       {600, B600},       {1200, B1200}, {1800, B1800},
      {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
      {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
  }};
  for (const auto& [bits_per_second, constant] : kSpeeds) {
    if (bits_per_second == speed) return constant;
  }
  return std::nullopt;
}

tcflag_t ParityFlags(char parity) {
  switch (parity) {
    case 'O': return PARENB | PARODD;
    case 'E': return PARENB;
    case 'M': return PARENB | CMSPAR | PARODD;  // the parity bit always 1
    case 'S': return PARENB | CMSPAR;           // the parity bit always 0
    default: return 0;
  }
}

tcflag_t DataBitsFlag(int data_bits) {
  switch (data_bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

bool MakeSerialMode(const SerialSettings& settings, termios& mode) {
  std::optional<speed_t> speed = SpeedConstant(settings.speed);
  if (!speed) return false;
  cfmakeraw(&mode);
  // The fields are cleared before the new bits are OR-ed in: cfmakeraw leaves CS8, whose bits
  // cover those of CS7, so without this a request for seven data bits would still give eight.
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CLOCAL makes the line ignore the modem control lines, and CREAD turns the receiver on.
  mode.c_cflag |= CLOCAL | CREAD | DataBitsFlag(settings.data_bits) | ParityFlags(settings.parity);
  // The setting is doubled to stay whole: 1 stop bit is 2, 1.5 is 3 and 2 is 4.
  if (settings.stop_bits_x2 > 2) mode.c_cflag |= CSTOPB;  // 1.5 and 2 stop bits
  // A blocking read returns as soon as one byte is there, with no timer.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return cfsetispeed(&mode, *speed) == 0 && cfsetospeed(&mode, *speed) == 0;
}

Condition ConfigureSerialLine(int fd, const SerialSettings& settings) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return Condition::UnitUnknown;
  if (!MakeSerialMode(settings, mode)) return Condition::GeneralFailure;
  return ConditionForErrno(ReplaceTerminalMode(fd, mode), HostStep::Other);
}

}  // namespace tav
