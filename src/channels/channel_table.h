// The channel table: channels 1 to 255, opened, read and closed by number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel.h"
#include "channels/printer_port.h"
#include "channels/text_rules.h"
#include "platform/console_io.h"
#include "platform/file_system.h"

namespace tav {

constexpr int kMaxChannel = 255;

// The word that, on the command line, stands for a standard stream:
// standard input as a source, standard output as the destination. Typed at
// a prompt, or as part of a longer name, it is a file name as any other.
constexpr std::string_view kStandardStreamName = "-";

// Where a name comes from, which decides what it names.
enum class NameOrigin : std::uint8_t {
  // An answer at a prompt: a device name with its colon, or a DOS name,
  // normalised to 8.3 on drive C:, a reserved name (CON, LPT1.TXT) being
  // the device.
  Prompt,
  // A word of the command line: a device name with its colon, "-" a
  // standard stream, anything else a host path, resolved as the host
  // resolves it (the DOS fallbacks for an entry missing as spelled: another
  // letter case, the short alias). Reserved names are plain files, and a
  // destination that ends in '/' names a folder: a bad file name.
  CommandLine,
};

class ChannelTable {
 public:
  ChannelTable(FileSystem& files, ConsoleIo& console);

  // Opens a device name (KYBD:, SCRN:, CONS:, COM1:, COM2:, LPT1: to LPT3:,
  // PIPE:, any letter case, options after the colon) or a file-system name
  // on the channel. On failure no channel record remains. A source is read
  // by the rules given. A printer port (LPT1: to LPT3:, or at a prompt one
  // of the reserved names PRN and LPT1 to LPT3) opens with print's title,
  // sheet and queue; its port and mode are the name's.
  void OpenChannel(const std::string& name, int channel, OpenMode mode, NameOrigin origin = NameOrigin::Prompt,
                   TextRules rules = {}, const PrintRequest& print = {});
  // Opens a name as OpenChannel does, for later: the channel waits outside
  // the numbered ones, as many as there are, until MoveWaiting puts it on
  // a number, and counts as open meanwhile for the test that a file is not
  // written while it is read. Gives the waiting channel's place.
  std::size_t OpenWaiting(const std::string& name, OpenMode mode, NameOrigin origin, TextRules rules = {});
  // Releases every channel that waits; they are only read, so that nothing
  // is lost when the release meets a failure, and none is reported.
  void DropWaiting() { waiting_.clear(); }
  // Puts a waiting channel on a channel number that is not open; raises 52
  // for a number outside 1 to 255 or a channel no longer waiting, 55 for a
  // number that is open.
  void MoveWaiting(std::size_t waiting, int channel);
  // Raises 55 (File already open) when standard output or standard error
  // writes into a file that a channel reads, so that a run never writes
  // into its own source.
  void CheckStreamNotRead(StandardStream stream) const;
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

  // Whether a name is a device name (KYBD:, SCRN:, LPT1:BIN, ...).
  static bool NamesDevice(const std::string& name) { return FindDeviceName(name) != nullptr; }
  // Whether a name is a printer port's device name (LPT1: to LPT3:, with or
  // without options).
  static bool NamesPrinterPort(const std::string& name);
  // Whether a name is SCRN: or CONS:, whose bytes go to the screen.
  static bool NamesScreen(const std::string& name);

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

  // What a name stands for: a standard stream, a device, or a file-system
  // name.
  struct NamedThing {
    bool standard_stream = false;
    const DeviceName* device = nullptr;
    DosFileName file;
  };
  NamedThing Classify(const std::string& name, OpenMode mode, NameOrigin origin);
  std::unique_ptr<Channel> OpenNamed(const std::string& name, const NamedThing& named, OpenMode mode,
                                     TextRules rules, const PrintRequest& print);
  // Calls visit with every channel open, numbered or waiting.
  template <typename Visit>
  void ForEachOpen(Visit visit) const;

  Channel& OpenedChannel(int channel, Operation operation);
  std::unique_ptr<Channel> OpenKeyboard(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenScreen(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenConsole(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenSerial(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenPrinter(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenPipe(int port, std::string_view options, OpenMode mode, const PrintRequest& print);
  std::unique_ptr<Channel> OpenFileSystemName(const DosFileName& name, OpenMode mode, TextRules rules,
                                              const PrintRequest& print);
  std::unique_ptr<Channel> OpenStandardStream(OpenMode mode, TextRules rules);
  void CheckPathNotOpen(const std::string& path, OpenMode mode) const;
  bool IdentityOpen(const std::optional<FileId>& identity, OpenMode mode) const;
  std::unique_ptr<File> OpenForInput(const DosFileName& name);
  std::unique_ptr<File> OpenForOutput(const DosFileName& name, const PrintRequest& print, bool& existed);

  FileSystem& files_;
  ConsoleIo& console_;
  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channels_;
  std::vector<std::unique_ptr<Channel>> waiting_;
  std::array<PrinterState, 3> printers_;
};

}  // namespace tav
