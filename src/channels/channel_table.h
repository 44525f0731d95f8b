// The channel table: channels 1 to 255, opened, read and closed by number.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "channels/channel.h"
#include "channels/printer_port.h"
#include "platform/console_io.h"
#include "platform/file_system.h"

namespace tav {

constexpr int kMaxChannel = 255;

// The name that, given on the command line, stands for a standard stream:
// standard input as the source, standard output as the destination. Typed
// at a prompt, or as part of a longer name, it is a file name as any other.
constexpr std::string_view kStandardStreamName = "-";

// Whether a name from the command line stands for a standard stream.
inline bool NamesStandardStream(const std::optional<std::string>& given) {
  return given && *given == kStandardStreamName;
}

class ChannelTable {
 public:
  ChannelTable(FileSystem& files, ConsoleIo& console);

  // Opens a device name (KYBD:, SCRN:, CONS:, COM1:, COM2:, LPT1: to LPT3:,
  // PIPE:, any letter case, options after the colon) or a file-system name
  // on the channel. On failure no channel record remains. A name from the
  // command line comes with the text the shell gave for it, the host path
  // of a file-system name that the DOS rules refuse (see
  // NormalizeGivenName); a source that it does not find is a bad name (64)
  // still. A name given as "-" opens a standard stream. A printer port
  // (LPT1: to LPT3:, or one of the reserved names PRN and LPT1 to LPT3)
  // opens with print's title and sheet; its port and mode are the name's.
  void OpenChannel(const std::string& name, int channel, OpenMode mode,
                   const std::optional<std::string>& given = std::nullopt, const PrintRequest& print = {});
  // Whether the end of the channel's data has been met.
  bool AtEnd(int channel);
  // The line is valid until the next read on any channel.
  std::string_view ReadLine(int channel);
  // The end test and the read in one call: the channel's next line, or
  // nothing at the end of its data. Fails as AtEnd and then ReadLine would;
  // the line is valid until the next read on any channel.
  std::optional<std::string_view> NextLine(int channel);
  // The channel a loop reads line by line, looked up once for all its
  // reads: raises 52 when it is not open, as AtEnd would.
  Channel& InputChannel(int channel);
  // Closing a channel that is not open does nothing. The channel is
  // released even when its last write-out fails.
  void CloseChannel(int channel);
  // The lowest channel number that is open, or 0 when none is.
  int FirstOpenChannel() const;

  // The output channel of a print statement: raises 52 when it is not open
  // and 54 when it was opened for input.
  Channel& OutputChannel(int channel);
  // Drops the record of a channel that a short write has closed.
  void ReleaseClosed(int channel);

  PrinterState& Printer(int port) { return printers_[port - 1]; }

 private:
  // A device name and the opening of its device; port is the number of a
  // serial or printer port.
  struct DeviceName {
    std::string_view name;
    std::unique_ptr<Channel> (ChannelTable::*open)(int port, std::string_view options, OpenMode mode,
                                                   const PrintRequest& print);
    int port;
  };
  // The device a name names, or nothing for a file-system name.
  static const DeviceName* FindDeviceName(const std::string& name);

  Channel& OpenedChannel(int channel, Operation operation);
  std::unique_ptr<Channel> OpenKeyboard(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenScreen(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenConsole(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenSerial(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenPrinter(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenPipe(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenFileSystemName(const DosFileName& name, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenStandardStream(OpenMode mode);
  void CheckPathNotOpen(const std::string& path, OpenMode mode) const;
  bool IdentityOpen(const std::optional<FileId>& identity, OpenMode mode) const;
  std::unique_ptr<File> OpenForInput(const DosFileName& name);
  std::unique_ptr<File> OpenForOutput(const DosFileName& name, const PrintRequest& print, bool& existed);

  FileSystem& files_;
  ConsoleIo& console_;
  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channels_;
  std::array<PrinterState, 3> printers_;
};

}  // namespace tav
