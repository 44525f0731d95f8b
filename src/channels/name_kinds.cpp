// The kinds of thing a name names.
//
// A name is a device name when its fifth character is a colon and its first
// four, upper-cased, are one of the nine device names; everything after the
// colon is that device's option text. On the command line "-" is a
// standard stream, and the word of -d a queue. Every other name is a
// file-system name. A PDF made for a file or for standard output is a kind
// of its own; a printer port or a queue makes its PDF itself.
#include "channels/name_kinds.h"

#include <array>

#include "channels/console_devices.h"
#include "channels/file_opening.h"
#include "channels/pdf_channel.h"
#include "channels/printer_port.h"
#include "channels/serial_port.h"
#include "text/ascii_case.h"

namespace tav {
namespace {

constexpr std::size_t kDeviceWordLength = 4;
constexpr std::string_view kPdfEnding = ".pdf";

bool TakesDeviceName(std::string_view word, std::string_view name, const Naming& naming) {
  return naming.origin != NameOrigin::Queue && name.size() > kDeviceWordLength && name[kDeviceWordLength] == ':' &&
         UpperCaseAscii(name.substr(0, kDeviceWordLength)) == word;
}

bool TakesStandardStream(std::string_view word, std::string_view name, const Naming& naming) {
  return naming.origin == NameOrigin::CommandLine && name == word;
}

bool TakesPdfOnStandardOutput(std::string_view word, std::string_view name, const Naming& naming) {
  return naming.pdf && TakesStandardStream(word, name, naming);
}

bool EndsInPdf(std::string_view name) {
  return name.size() >= kPdfEnding.size() &&
         EqualIgnoringAsciiCase(name.substr(name.size() - kPdfEnding.size()), kPdfEnding);
}

// Every host path that no row before took: with --pdf, or named so.
bool TakesPdfFile(std::string_view, std::string_view name, const Naming& naming) {
  return naming.origin == NameOrigin::CommandLine && (naming.pdf || EndsInPdf(name));
}

bool TakesQueue(std::string_view, std::string_view, const Naming& naming) {
  return naming.origin == NameOrigin::Queue;
}

bool TakesDosName(std::string_view, std::string_view, const Naming& naming) {
  return naming.origin == NameOrigin::Prompt;
}

bool TakesHostPath(std::string_view, std::string_view, const Naming& naming) {
  return naming.origin == NameOrigin::CommandLine;
}

void ResolveNothing(Opening&) {}

std::unique_ptr<Channel> OpenPipe(const Opening&) { RaiseError(ErrorCode::FeatureRemoved, Operation::Open); }

std::string ShowAsGiven(std::string_view name, OpenMode) { return std::string(name); }

// A device name that has nothing after its colon shows without it
// ("tavelorn: LPT1: Device unavailble").
std::string ShowDevice(std::string_view name, OpenMode) {
  if (name.ends_with(':')) name.remove_suffix(1);
  return std::string(name);
}

std::string ShowStream(std::string_view, OpenMode mode) {
  return mode == OpenMode::Input ? "standard input" : "standard output";
}

constexpr NameFacts kDevice{};
constexpr NameFacts kPrinter{.printer = true, .takes_pdf = true};
constexpr NameFacts kStandardStream{.standard_stream = true};
constexpr NameFacts kFileSystemName{.file_system_name = true};
constexpr NameFacts kPdfOnStandardOutput{.standard_stream = true, .takes_pdf = true};
constexpr NameFacts kPdfFile{.file_system_name = true, .takes_pdf = true};

// A PDF is drawn from the bytes printer port 1 sends, on that port's state.
constexpr int kPdfPort = 1;

constexpr std::array<NameKind, 15> kNameKinds = {{
    {"", TakesQueue, ResolveNothing, OpenQueue, ShowAsGiven, 1, kPrinter},
    {kStandardStreamName, TakesPdfOnStandardOutput, ResolveNothing, OpenPdfOnStandardOutput, ShowStream, kPdfPort,
     kPdfOnStandardOutput},
    {kStandardStreamName, TakesStandardStream, ResolveNothing, OpenStandardStream, ShowStream, 0, kStandardStream},
    {"KYBD", TakesDeviceName, ResolveNothing, OpenKeyboard, ShowDevice, 0, kDevice},
    {"SCRN", TakesDeviceName, ResolveNothing, OpenScreen, ShowDevice, 0, kStandardStream},
    {"CONS", TakesDeviceName, ResolveNothing, OpenConsole, ShowDevice, 0, kStandardStream},
    {"COM1", TakesDeviceName, ResolveNothing, OpenSerialPort, ShowDevice, 1, kDevice},
    {"COM2", TakesDeviceName, ResolveNothing, OpenSerialPort, ShowDevice, 2, kDevice},
    {"LPT1", TakesDeviceName, ResolveNothing, OpenPrinterPort, ShowDevice, 1, kPrinter},
    {"LPT2", TakesDeviceName, ResolveNothing, OpenPrinterPort, ShowDevice, 2, kPrinter},
    {"LPT3", TakesDeviceName, ResolveNothing, OpenPrinterPort, ShowDevice, 3, kPrinter},
    {"PIPE", TakesDeviceName, ResolveNothing, OpenPipe, ShowDevice, 0, kDevice},
    {"", TakesDosName, ResolveDosName, OpenFileSystemName, ShowAsGiven, 0, kFileSystemName},
    {"", TakesPdfFile, ResolveHostPath, OpenPdfFile, ShowAsGiven, kPdfPort, kPdfFile},
    {"", TakesHostPath, ResolveHostPath, OpenFileSystemName, ShowAsGiven, 0, kFileSystemName},
}};

}  // namespace

const NameKind& FindNameKind(std::string_view name, const Naming& naming) {
  for (const NameKind& kind : kNameKinds) {
    if (kind.takes(kind.word, name, naming)) return kind;
  }
  return kNameKinds.back();  // every origin has a row of its file-system names
}

NameDescription DescribeName(std::string_view name, const Naming& naming, OpenMode mode) {
  const NameKind& kind = FindNameKind(name, naming);
  return {kind.facts, kind.shown(name, mode)};
}

void RequireMode(OpenMode mode, OpenMode device_mode) {
  if (mode != device_mode) RaiseError(ErrorCode::BadFileMode, Operation::Open);
}

std::string_view DeviceOptions(std::string_view name) { return name.substr(kDeviceWordLength + 1); }

}  // namespace tav
