// TmuxSession: each session has a server of its own (tmux -L with a name
// unique to the process and the session), started without any
// configuration file, and its socket is removed at the end.
#include "support/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "support/binary_run.h"

namespace tav::test {

// Drives a terminal program from outside by running the tmux command line once for each request.
// The constructor starts a private server and the destructor kills it; in between, Tmux puts the
// server's name before each command and hands back the printed output, which the readers split
// into rows or parse into numbers. Sending keys does not wait for the pane's program to react, so
// a test polls the screen with WaitUntil afterwards.
bool TmuxAvailable() { return RunProgram("tmux", {"-V"}, "/", "", std::chrono::seconds(10)).exit_status == 0; }

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so it is tried at least once even with a limit of
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TmuxSession::TmuxSession(const std::string& folder, const std::string& script) {
  // The process id keeps parallel test programs apart, the counter the sessions within one.
  static std::atomic<int> sessions{0};
  server_ = "tav-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  ProgramRun run = RunProgram(
      "tmux", {"-L", server_, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-c", folder, "sh", script},
      folder, "", std::chrono::seconds(10));
  started_ = run.exit_status == 0;
  // Asked for while the server is alive, since the destructor needs the path after the server is
  // gone.
  if (started_) socket_ = Shown("#{socket_path}");
}

// The server leaves its socket behind.
TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  if (!socket_.empty()) unlink(socket_.c_str());
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments) {
  // These options must stand before the tmux command, hence the insertion at the front.
  arguments.insert(arguments.begin(), {"-L", server_, "-f", "/dev/null"});
  return RunProgram("tmux", arguments, "/", "", std::chrono::seconds(10)).output;
}

// With -l tmux takes the text literally, so "Left" types four letters instead of moving the
// cursor.
void TmuxSession::Type(const std::string& text) { Tmux({"send-keys", "-l", text}); }

void TmuxSession::Press(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

namespace {

std::vector<std::string> Rows(const std::string& captured) {
  std::istringstream text(captured);
  std::vector<std::string> rows;
  for (std::string row; std::getline(text, row);) rows.push_back(row);
  return rows;
}

}  // namespace

std::vector<std::string> TmuxSession::Screen() { return Rows(Tmux({"capture-pane", "-p", "-N"})); }

// "-S -" starts the capture at the oldest line of the history.
std::vector<std::string> TmuxSession::History() { return Rows(Tmux({"capture-pane", "-p", "-N", "-S", "-"})); }

std::pair<int, int> TmuxSession::Cursor() {
  std::istringstream place(Shown("#{cursor_x} #{cursor_y}"));
  // Empty output leaves both at -1, which no real position has.
  std::pair<int, int> cursor{-1, -1};
  place >> cursor.first >> cursor.second;
  return cursor;
}

// `stty size` gives rows, then columns.
std::pair<int, int> TmuxSession::TerminalSize() {
  std::istringstream size(RunProgram("stty", {"size", "-F", PaneTty()}, "/", "", std::chrono::seconds(10)).output);
  std::pair<int, int> columns_rows{-1, -1};
  // "25 80" is read as 25 into second and 80 into first, giving {80, 25}.
  size >> columns_rows.second >> columns_rows.first;
  return columns_rows;
}

std::string TmuxSession::PaneTty() { return Shown("#{pane_tty}"); }

std::string TmuxSession::PanePid() { return Shown("#{pane_pid}"); }

std::string TmuxSession::Shown(const std::string& format) {
  // The line end must go, because the value serves as a path for unlink and stty.
  std::string text = Tmux({"display-message", "-p", format});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace tav::test
