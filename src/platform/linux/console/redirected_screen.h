// The console screen when standard output is redirected to a file or a pipe.
//
// The bytes go out as they are, each CR and each LF of the screen's text as
// CR LF; cursor moves that have no byte write nothing. The column is kept as
// on the PC console's 80 columns, for what asks where the cursor stands.
// Every status line goes out as it is, its line end with it. On a regular
// file the text is held back until the run's sources are known, since the
// file may be one of them.
#pragma once

#include "platform/linux/console/gathered_output.h"
#include "platform/linux/console/screen_cursor.h"
#include "platform/linux/console/screen_output.h"

namespace tav {

class RedirectedScreen final : public ScreenOutput {
 public:
  // fd stays open and owned by the caller.
  explicit RedirectedScreen(int fd);
  ~RedirectedScreen() override { Finish(); }
  RedirectedScreen(const RedirectedScreen&) = delete;
  RedirectedScreen& operator=(const RedirectedScreen&) = delete;

  void Write(const char* data, std::size_t size) override;
  // Once per source line, so it is made inline and takes the bytes alone:
  // the cursor is put where the line leaves it (column 1 of row 2) only
  // when something else comes.
  void ShowProgressLine(const char* line, std::size_t size) override {
    out_.Append(line, size);
    status_line_size_ = size;
  }
  void ShowProgressLines(const char* lines, std::size_t size) override;
  bool KeepsEveryProgressLine() const override { return true; }
  void DirectWrite(const char* data, std::size_t size) override { out_.Append(data, size); }
  void RawWrite(const char* data, std::size_t size) override { out_.Append(data, size); }
  void FollowEcho(const char*, std::size_t) override {}
  void Flush() override { out_.WriteOut(); }
  Condition WriteCondition() const override { return out_.WriteCondition(); }
  void MakeWayForErrors() override { Flush(); }
  void ShowHeldBack() override {}
  void Finish() override {
    out_.Release();
    out_.WriteOut();
  }
  void SourcesKnown(bool into_source, int other_fd) override { out_.SourcesKnown(into_source, other_fd); }
  bool PrepareForStop() override { return true; }
  void NoteContinued() override {}
  void NoteWindowChange() override {}

  bool IsTerminal() const override { return false; }
  int Width() const override { return cursor_.Width(); }
  int Column() const override { return status_line_size_ != kNoStatusLine ? 0 : cursor_.KeptColumn(); }

 private:
  static constexpr std::size_t kStatusLineEnd = 2;  // the CR LF that ends a status line
  static constexpr std::size_t kNoStatusLine = 0;  // a status line has its CR LF at least

  // The cursor after the status line shown last, if it is not there yet.
  void SettleStatusLine();

  GatheredOutput out_;
  ScreenCursor cursor_;
  // The size of the status line shown since the cursor last moved, or
  // kNoStatusLine.
  std::size_t status_line_size_ = kNoStatusLine;
};

}  // namespace tav
