// The console of a command-line run: the screen that a listing sent to
// SCRN: or CONS: goes to (standard output, shown as the dialogue's screen
// shows it), and the progress line on standard error, where that is a
// terminal, or nowhere.
//
// Nothing else is written: the run has no banner and no prompts, and its
// messages go to standard error beside the screen. Before they do, the
// progress line is erased, so that each message stands on a row of its own;
// the next update draws it again below them.
#pragma once

#include <memory>
#include <optional>

#include "platform/linux/console/screen_output.h"
#include "platform/linux/console/status_line.h"

namespace tav {

class CommandLineScreen final : public ScreenOutput {
 public:
  // The screen on screen_fd; the progress line on status_fd, a terminal,
  // or none for -1. Both stay open and owned by the caller.
  CommandLineScreen(int screen_fd, int status_fd);
  ~CommandLineScreen() override { Finish(); }
  CommandLineScreen(const CommandLineScreen&) = delete;
  CommandLineScreen& operator=(const CommandLineScreen&) = delete;

  void Write(const char* data, std::size_t size) override { screen_->Write(data, size); }
  // Without its line end, the text of the progress line.
  void ShowProgressLine(const char* line, std::size_t size) override {
    if (status_) status_->Update(line, size - kLineEnd);
  }
  void DirectWrite(const char* data, std::size_t size) override { screen_->DirectWrite(data, size); }
  void RawWrite(const char* data, std::size_t size) override { screen_->RawWrite(data, size); }
  void FollowEcho(const char* data, std::size_t size) override { screen_->FollowEcho(data, size); }
  void Flush() override { screen_->Flush(); }
  Condition WriteCondition() const override { return screen_->WriteCondition(); }
  void MakeWayForErrors() override;
  void ShowHeldBack() override;
  void Finish() override;
  void SourcesKnown(bool into_source, int other_fd) override { screen_->SourcesKnown(into_source, other_fd); }
  bool PrepareForStop() override;
  void NoteContinued() override { screen_->NoteContinued(); }
  void NoteWindowChange() override;

  bool IsTerminal() const override { return screen_->IsTerminal(); }
  int Width() const override { return screen_->Width(); }
  int Column() const override { return screen_->Column(); }

 private:
  static constexpr std::size_t kLineEnd = 2;  // the CR LF that ends a progress line

  std::unique_ptr<ScreenOutput> screen_;
  std::optional<StatusLine> status_;
};

}  // namespace tav
