// The channel table: channels 1 to 255, opened, read and closed by number.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel.h"
#include "channels/name_kinds.h"
#include "channels/printer_port.h"
#include "channels/text_rules.h"
#include "platform/console_io.h"
#include "platform/file_system.h"

namespace tav {

constexpr int kMaxChannel = 255;

class ChannelTable {
 public:
  ChannelTable(FileSystem& files, ConsoleIo& console);

  // Opens the name on the channel as its kind opens it (a device name, a
  // standard stream, a queue, a file-system name: see FindNameKind). On
  // failure no channel record remains. A source is read by the rules given.
  // A printer (LPT1: to LPT3:, a queue, or at a prompt one of the reserved
  // names PRN and LPT1 to LPT3) opens with print's title, sheet and raw
  // bytes; its port is the name's, and BIN after its colon makes it raw. A
  // PDF made for the destination is as pdf asks, of print's sheet.
  void OpenChannel(const std::string& name, int channel, OpenMode mode, Naming naming = {}, TextRules rules = {},
                   const PrintRequest& print = {}, const PdfRequest& pdf = {});
  // Opens a name to be read as OpenChannel does, for later: the channel
  // waits outside the numbered ones, as many as there are, until
  // MoveWaiting puts it on a number, and counts as open meanwhile for the
  // test that a file is not written while it is read. Gives the waiting
  // channel's place.
  std::size_t OpenWaiting(const std::string& name, Naming naming, TextRules rules = {});
  // Releases every channel that waits; they are only read, so that nothing
  // is lost when the release meets a failure, and none is reported.
  void DropWaiting() { waiting_.clear(); }
  // Puts a waiting channel on a channel number that is not open; raises 52
  // for a number outside 1 to 255 or a channel no longer waiting, 55 for a
  // number that is open.
  void MoveWaiting(std::size_t waiting, int channel);
  // A channel that waits, to be read before it is moved: raises 52 for one
  // no longer waiting.
  Channel& WaitingChannel(std::size_t waiting);
  // Once the sources are open, before anything is read: tells the console
  // which of standard output and standard error write into a file that a
  // channel reads, so that none of its text goes there, and raises 55 (File
  // already open) when one does, so that a run never writes into its own
  // source.
  void CheckStreamsNotRead();
  // Whether standard output or standard error writes into the file open
  // on the channel.
  bool StreamWritesInto(int channel) const;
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

  // What an opening asks of the channels open, numbered or waiting.
  PrinterState& Printer(int port) { return printers_[port - 1]; }
  // Raise 55 (File already open) where a channel open on the same path, or
  // on the same host file, stands in the way of opening it in mode: only
  // two readers may share a file.
  void CheckPathNotOpen(const std::string& path, OpenMode mode) const;
  void CheckIdentityNotOpen(const std::optional<FileId>& identity, OpenMode mode) const;
  // Raises 55 while serial port n is open: it is opened once at a time.
  void CheckSerialPortFree(int port) const;

 private:
  // Resolves the name as its kind does, checks the channel number with
  // check, and opens it.
  template <typename CheckNumber>
  std::unique_ptr<Channel> OpenNamed(const std::string& name, OpenMode mode, const Naming& naming, TextRules rules,
                                     const PrintRequest& print, const PdfRequest& pdf, CheckNumber check);
  // Calls visit with every channel open, numbered or waiting.
  template <typename Visit>
  void ForEachOpen(Visit visit) const;
  // Calls visit with every channel open that may stand in the way of
  // opening a file in mode: only where one of the two writes. The waiting
  // channels, which only read, are passed over for a reader, so that
  // opening a thousand sources does not compare each with all the others.
  template <typename Visit>
  void ForEachInTheWay(OpenMode mode, Visit visit) const;
  // Whether a channel open on the host file stands in the way of opening
  // it in mode.
  bool IdentityOpen(const std::optional<FileId>& identity, OpenMode mode) const;
  Channel& OpenedChannel(int channel, Operation operation);

  FileSystem& files_;
  ConsoleIo& console_;
  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channels_;
  std::vector<std::unique_ptr<Channel>> waiting_;
  std::array<PrinterState, 3> printers_;
};

}  // namespace tav
