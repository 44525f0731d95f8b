// The channel table: channels 1 to 255, opened, read and closed by number.
//
// A name is opened as its kind opens it (name_kinds.h): the kind resolves
// the name, the channel number is checked, and the kind opens the channel.
#include "channels/channel_table.h"

#include <new>

namespace tav {
namespace {

// Whether a channel open in open_mode stands in the way of opening the same
// file in mode: only two readers may share a file.
bool Conflicts(OpenMode mode, OpenMode open_mode) {
  // With the file open for input, another Input gives false and an Output gives true; with it open
  // for output, either mode gives true.
  return mode == OpenMode::Output || open_mode == OpenMode::Output;
}

}  // namespace

ChannelTable::ChannelTable(FileSystem& files, ConsoleIo& console) : files_(files), console_(console) {}

void ChannelTable::OpenChannel(const std::string& name, int channel, OpenMode mode, Naming naming,
                               TextRules rules, const PrintRequest& print, const PdfRequest& pdf) {
  // The range test comes first because the number indexes channels_ below. Channel 0 passes here
  // and is refused only after the name is resolved, so a bad name is reported before a zero
  // number.
  if (channel < 0 || channel > kMaxChannel || name.empty()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  // The slot is assigned only once OpenNamed returns, so a failed opening leaves the channel as it
  // was.
  channels_[channel] = OpenNamed(name, mode, naming, rules, print, pdf, [&] {
    if (channel == 0) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
    if (channels_[channel]) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  });
}

// Opens a source for input before it has a channel number; the index given back is what
// MoveWaiting and WaitingChannel take.
std::size_t ChannelTable::OpenWaiting(const std::string& name, Naming naming, TextRules rules) {
  if (name.empty()) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  std::unique_ptr<Channel> opened = OpenNamed(name, OpenMode::Input, naming, rules, {}, {}, [] {});
  try {
    waiting_.push_back(std::move(opened));
  } catch (const std::bad_alloc&) {
    RaiseError(ErrorCode::OutOfMemory, Operation::Open);
  }
  return waiting_.size() - 1;
}

// The check runs between resolve and open, so a number that is refused raises before the kind
// opens anything. The try block spans the whole body: running out of memory in any of the steps
// becomes OutOfMemory.
template <typename CheckNumber>
std::unique_ptr<Channel> ChannelTable::OpenNamed(const std::string& name, OpenMode mode, const Naming& naming,
                                                 TextRules rules, const PrintRequest& print, const PdfRequest& pdf,
                                                 CheckNumber check) try {
  const NameKind& kind = FindNameKind(name, naming);
  Opening opening{*this, files_, console_, kind, name, mode, rules, print, naming, pdf};
  kind.resolve(opening);
  check();
  return kind.open(opening);
} catch (const std::bad_alloc&) {
  RaiseError(ErrorCode::OutOfMemory, Operation::Open);
}

// Both checks come before the move, so a refusal leaves the source waiting. Afterwards its slot
// stays in waiting_ but empty: other indexes keep their meaning, and moving the same one again
// raises BadFileNameOrNumber.
void ChannelTable::MoveWaiting(std::size_t waiting, int channel) {
  if (channel < 1 || channel > kMaxChannel || waiting >= waiting_.size() || !waiting_[waiting]) {
    RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  }
  if (channels_[channel]) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  channels_[channel] = std::move(waiting_[waiting]);
}

Channel& ChannelTable::WaitingChannel(std::size_t waiting) {
  if (waiting >= waiting_.size() || !waiting_[waiting]) RaiseError(ErrorCode::BadFileNameOrNumber, Operation::Open);
  return *waiting_[waiting];
}

bool ChannelTable::StreamWritesInto(int channel) const {
  const std::optional<FileId> identity = channels_.at(channel) ? channels_[channel]->Identity() : std::nullopt;
  // Two empty optionals compare equal, so without this test a channel with no identity would match
  // a stream with none.
  if (!identity) return false;
  return files_.StandardStreamIdentity(StandardStream::Output) == identity ||
         files_.StandardStreamIdentity(StandardStream::Error) == identity;
}

// Asking in Output mode makes every open channel count, readers and waiting sources included.
void ChannelTable::CheckStreamsNotRead() {
  const StreamsIntoSources streams{
      .output = IdentityOpen(files_.StandardStreamIdentity(StandardStream::Output), OpenMode::Output),
      .error = IdentityOpen(files_.StandardStreamIdentity(StandardStream::Error), OpenMode::Output)};
  // The console is told before the error is raised, so it knows which streams are affected when
  // the failure reaches it.
  console_.SourcesKnown(streams);
  if (streams.output || streams.error) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
}

template <typename Visit>
void ChannelTable::ForEachOpen(Visit visit) const {
  for (const auto& open : channels_) {
    if (open) visit(*open);
  }
  for (const auto& open : waiting_) {
    if (open) visit(*open);
  }
}

// OpenWaiting opens for input only, so waiting sources can never hinder another reader; they are
// visited just for Output.
template <typename Visit>
void ChannelTable::ForEachInTheWay(OpenMode mode, Visit visit) const {
  const auto in_the_way = [&](const Channel& open) {
    if (Conflicts(mode, open.mode())) visit(open);
  };
  if (mode == OpenMode::Output) {
    ForEachOpen(in_the_way);
    return;
  }
  for (const auto& open : channels_) {
    if (open) in_the_way(*open);
  }
}

// Compares path texts only; the same file under another path is left to CheckIdentityNotOpen.
void ChannelTable::CheckPathNotOpen(const std::string& path, OpenMode mode) const {
  ForEachInTheWay(mode, [&](const Channel& open) {
    if (open.Path() == path) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  });
}

bool ChannelTable::IdentityOpen(const std::optional<FileId>& identity, OpenMode mode) const {
  bool found = false;
  // An empty identity matches nothing, though channels without one also answer with an empty
  // optional.
  if (identity) {
    ForEachInTheWay(mode, [&](const Channel& open) { found = found || open.Identity() == identity; });
  }
  return found;
}

void ChannelTable::CheckIdentityNotOpen(const std::optional<FileId>& identity, OpenMode mode) const {
  if (IdentityOpen(identity, mode)) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
}

// The mode plays no part here: even two readers may not share a port.
void ChannelTable::CheckSerialPortFree(int port) const {
  ForEachOpen([&](const Channel& open) {
    if (open.HoldsSerialPort(port)) RaiseError(ErrorCode::FileAlreadyOpen, Operation::Open);
  });
}

Channel& ChannelTable::OpenedChannel(int channel, Operation operation) {
  if (channel < 1 || channel > kMaxChannel || !channels_[channel]) {
    RaiseError(ErrorCode::BadFileNameOrNumber, operation);
  }
  return *channels_[channel];
}

bool ChannelTable::AtEnd(int channel) { return OpenedChannel(channel, Operation::AtEnd).AtEnd(); }

std::string_view ChannelTable::ReadLine(int channel) {
  return OpenedChannel(channel, Operation::ReadLine).ReadLine();
}

std::optional<std::string_view> ChannelTable::NextLine(int channel) { return InputChannel(channel).NextLine(); }

// Makes no mode test, unlike OutputChannel: a channel that cannot be read raises BadFileMode from
// Channel's default AtEnd.
Channel& ChannelTable::InputChannel(int channel) { return OpenedChannel(channel, Operation::AtEnd); }

Channel& ChannelTable::OutputChannel(int channel) {
  Channel& open = OpenedChannel(channel, Operation::Print);
  if (open.mode() == OpenMode::Input) RaiseError(ErrorCode::BadFileMode, Operation::Print);
  return open;
}

// The number must be within the table, as it is not checked here. The channel is dropped without a
// call to Close, having already closed itself.
void ChannelTable::ReleaseClosed(int channel) {
  if (channels_[channel] && channels_[channel]->Released()) channels_[channel].reset();
}

void ChannelTable::CloseChannel(int channel) {
  if (channel < 1 || channel > kMaxChannel || !channels_[channel]) return;
  // Taken out of the table first, so that the number is free again even when Close raises a failed
  // last write.
  std::unique_ptr<Channel> closing = std::move(channels_[channel]);
  closing->Close();
}

// Gives the lowest open number, 2 when 2 and 5 are open; 0 can mean none because OpenChannel
// refuses it as a channel.
int ChannelTable::FirstOpenChannel() const {
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    if (channels_[channel]) return channel;
  }
  return 0;
}

}  // namespace tav
