// The option text of a serial port name, such as "COM1:9600,N,8,1,LF".
//
// The first four fields are positional and may be left empty: speed,
// parity, data bits and stop bits. Option words follow in any order. Blanks
// and tabs are skipped and letters may be in either case.
#include "channels/serial_options.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "channels/failure.h"
#include "text/ascii_case.h"

namespace tav {
namespace {

// Turns the option text into a SerialSettings: the text is cut at its commas into upper-case
// fields, the first four are read by position and the rest as option words. The steps write into
// the same settings, and the default stop bits depend on the speed and data bits stored before
// them, so the order of the steps matters. Whatever is not accepted ends in BadOption, which
// raises, so the caller gets no half-read settings.
constexpr std::array<long, 15> kSpeeds = {75,   110,  150,   300,   600,   1200,  1800,  2400,
                                          4800, 9600, 19200, 38400, 57600, 115200, 230400};
constexpr long kMaxHandshakeMs = 65535;
constexpr long kMaxBufferSize = 32767;

[[noreturn]] void BadOption() { RaiseError(ErrorCode::BadFileName, Operation::Open); }

std::vector<std::string> SplitFields(std::string_view options) {
  // There is one field more than there are commas: "9600,,8" gives "9600", "" and "8", and an
  // empty text gives one empty field.
  std::vector<std::string> fields(1);
  for (char c : UpperCaseAscii(options)) {
    if (c == ' ' || c == '\t') continue;
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long DecimalNumber(std::string_view text, long low, long high) {
  // Seven digits at most, leading zeros included, keep stol from overflowing; the digit test keeps
  // out a sign, and an empty text, on which stol would throw.
  if (!AllDigits(text) || text.size() > 7) BadOption();
  long value = std::stol(std::string(text));
  if (value < low || value > high) BadOption();
  return value;
}

void ParseSpeed(const std::string& field, SerialSettings& settings) {
  if (field.empty()) return;
  // The range is only a loose bound: 9601 passes it and is then refused because kSpeeds does not
  // hold it.
  long speed = DecimalNumber(field, 1, 9999999);
  if (std::find(kSpeeds.begin(), kSpeeds.end(), speed) == kSpeeds.end()) BadOption();
  settings.speed = speed;
}

void ParseParity(const std::string& field, SerialSettings& settings) {
  if (field.empty()) return;
  if (field.size() != 1 || std::string_view("NOEMS").find(field[0]) == std::string_view::npos) BadOption();
  settings.parity = field[0];
}

void ParseDataBits(const std::string& field, SerialSettings& settings) {
  if (field.empty()) return;
  settings.data_bits = static_cast<int>(DecimalNumber(field, 5, 8));
}

void ParseStopBits(const std::string& field, SerialSettings& settings) {
  if (field.empty()) {
    // Stop bits are held doubled so that one and a half fits an integer. Left empty, they follow
    // the speed: 9600 gives 2, 110 with 5 data bits gives 3, and 110 with 8 data bits gives 4.
    bool slow = settings.speed <= 110;
    settings.stop_bits_x2 = !slow ? 2 : (settings.data_bits == 5 ? 3 : 4);
  } else if (field == "1") {
    settings.stop_bits_x2 = 2;
  } else if (field == "1.5") {
    settings.stop_bits_x2 = 3;
  } else if (field == "2") {
    settings.stop_bits_x2 = 4;
  } else {
    BadOption();
  }
}

// An option word, alone or followed by its number.
void ParseOptionWord(const std::string& field, SerialSettings& settings, bool& mode_given) {
  std::string word = field.substr(0, 2);
  // substr throws when its start lies past the end, so a one-letter field is cut at its own end
  // and has no number.
  std::string number = field.substr(std::min<std::size_t>(2, field.size()));
  auto no_number = [&] { if (!number.empty()) BadOption(); };
  auto set_mode = [&](bool binary) {
    // A second mode word is refused even when it repeats the first, as in "BIN,BIN".
    if (mode_given) BadOption();
    mode_given = true;
    settings.binary = binary;
  };
  if (field == "BIN") {
    set_mode(true);
  } else if (field == "ASC") {
    set_mode(false);
  } else if (word == "RS" || word == "PE") {
    no_number();
  } else if (word == "LF") {
    no_number();
    settings.line_feed = true;
  } else if (word == "CS" || word == "DS" || word == "CD" || word == "OP") {
    if (!number.empty()) DecimalNumber(number, 0, kMaxHandshakeMs);
  } else if (word == "RB" || word == "TB") {
    DecimalNumber(number, 1, kMaxBufferSize);  // the sizes are checked; the host's line keeps its own buffers
  } else {
    BadOption();
  }
}

}  // namespace

SerialSettings ParseSerialOptions(std::string_view options) {
  SerialSettings settings;
  std::vector<std::string> fields = SplitFields(options);
  // A short text such as "9600" is padded with empty fields, so the four reads by position stay in
  // range and the stop bits still get their default.
  fields.resize(std::max<std::size_t>(fields.size(), 4));
  ParseSpeed(fields[0], settings);
  ParseParity(fields[1], settings);
  ParseDataBits(fields[2], settings);
  ParseStopBits(fields[3], settings);
  bool mode_given = false;
  for (std::size_t i = 4; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;
    ParseOptionWord(fields[i], settings, mode_given);
  }
  return settings;
}

}  // namespace tav
