// A detached tmux session on a private server, 80 columns by 25 rows, for
// tests that need a real terminal: keys go in with send-keys, the screen
// comes back with capture-pane.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

bool TmuxAvailable();

// Polls condition until it holds or the time limit has passed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

class TmuxSession {
 public:
  // Runs `sh script` in folder, in a pane of its own server.
  TmuxSession(const std::string& folder, const std::string& script);
  ~TmuxSession();  // ends the server and all it runs
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool ok() const { return started_; }
  // Text typed as it stands, and keys by their tmux names (Left, BSpace, C-c, ...).
  void Type(const std::string& text);
  void Press(const std::vector<std::string>& keys);
  // The window's new size, as when the user drags its edge.
  void Resize(int columns, int rows);
  // The screen's rows, top first; blanks that were written are kept.
  std::vector<std::string> Screen();
  // The rows scrolled off the top, oldest first, then the screen's.
  std::vector<std::string> History();
  // Where the pane's cursor stands, column and row, both counted from 0.
  std::pair<int, int> Cursor();
  // The pane's size as the terminal's settings give it to the program.
  std::pair<int, int> TerminalSize();
  std::string PaneTty();
  // The process id of what the pane runs, as text.
  std::string PanePid();

 private:
  std::string Tmux(std::vector<std::string> arguments);
  // A tmux format's value for the pane, such as #{pane_tty}.
  std::string Shown(const std::string& format);

  std::string server_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace tav::test
