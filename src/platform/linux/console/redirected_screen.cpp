// The console screen when standard output is redirected.
#include "platform/linux/console/redirected_screen.h"

#include "platform/linux/files/descriptor.h"
#include "text/control_codes.h"

namespace tav {
namespace {

// The PC console's text mode, which a redirected screen is taken to have.
constexpr int kColumns = 80;
constexpr int kRows = 25;

}  // namespace

RedirectedScreen::RedirectedScreen(int fd)
    : out_(fd, RegularFileIdentity(fd) ? GatheredOutput::Start::Held : GatheredOutput::Start::Writing),
      cursor_(kColumns, kRows) {}

void RedirectedScreen::SettleStatusLine() {
  cursor_.AfterStatusLine(status_line_size_ - kStatusLineEnd);
  status_line_size_ = kNoStatusLine;
}

// The lines go out as they are; the cursor stands where the last leaves it.
void RedirectedScreen::ShowProgressLines(const char* lines, std::size_t size) {
  if (size == 0) return;
  out_.Append(lines, size);
  status_line_size_ = size - LastProgressLineStart(lines, size);
}

void RedirectedScreen::Write(const char* data, std::size_t size) {
  if (status_line_size_ != kNoStatusLine) SettleStatusLine();
  ForEachRun(
      data, size,
      [this](const char* run, std::size_t length) {
        out_.Append(run, length);
        cursor_.Advance(length);
      },
      [this](unsigned char code) {
        if (code == kLineFeed || code == kCarriageReturn) {
          out_.Append("\r\n", 2);
        } else {
          out_.Append(static_cast<char>(code));
        }
        cursor_.Move(code, false);
      });
  cursor_.KeepColumn();
}

}  // namespace tav
