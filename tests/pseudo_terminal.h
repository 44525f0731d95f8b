// A pseudo-terminal for tests: the program's side (the slave) stands in for
// a terminal, a printer or a serial line; the test reads and writes the
// other side (the master).
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace tav::test {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) master_ = slave_ = -1;
  }
  ~PseudoTerminal() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  std::string SlavePath() const { return ttyname(slave_); }

  // No processing on the slave, in or out, so bytes pass unchanged.
  void MakeSlaveRaw() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave_, TCSANOW, &mode);
  }

  void SetWindowSize(unsigned short columns, unsigned short rows) const {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ioctl(master_, TIOCSWINSZ, &size);
  }

  void Type(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // What arrived at the master: waits up to five seconds for at least
  // `expected` bytes, then takes whatever else has already come. Bytes
  // written to the slave reach the master a little later, so a test that
  // knows what to expect waits for it rather than for a pause.
  std::string ReceivedAtLeast(std::size_t expected) const {
    return ReceivedUntil([expected](const std::string& received) { return received.size() >= expected; });
  }

  // The same, waiting until what arrived ends with `ending`, for output
  // whose end the test knows but not all that comes before it.
  std::string ReceivedThrough(std::string_view ending) const {
    return ReceivedUntil([ending](const std::string& received) { return received.ends_with(ending); });
  }

  // What arrived at the master until nothing more came for quiet_ms, for
  // output whose length the test does not know.
  std::string Received(int quiet_ms = 100) const {
    std::string received;
    char buffer[4096];
    pollfd readable{master_, POLLIN, 0};
    while (poll(&readable, 1, quiet_ms) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
  }

  // Waits up to five seconds until at least `count` typed bytes wait at the
  // slave to be read.
  bool WaitForInputAtSlave(int count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int waiting = 0;
    while (ioctl(slave_, FIONREAD, &waiting) == 0 && waiting < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd readable{slave_, POLLIN, 0};
      poll(&readable, 1, 10);
    }
    return waiting >= count;
  }

  // Waits up to five seconds until the bytes written to the slave, which
  // nobody reads, fill what the pseudo-terminal holds (4095 bytes then wait
  // at the master), so that a writer on the slave now waits for room.
  bool WaitUntilFull() const {
    constexpr int kWaitingWhenFull = 4095;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int waiting = 0;
    while (ioctl(master_, FIONREAD, &waiting) == 0 && waiting < kWaitingWhenFull) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      poll(nullptr, 0, 10);
    }
    return waiting >= kWaitingWhenFull;
  }

  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Once every descriptor of the slave is closed, a read of the master
  // fails (EIO).
  void CloseSlave() {
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
  }

 private:
  template <typename Done>
  std::string ReceivedUntil(Done done) const {
    std::string received;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pollfd readable{master_, POLLIN, 0};
    for (;;) {
      int wait_ms = done(received) ? 0 : 50;
      if (poll(&readable, 1, wait_ms) > 0) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
      } else if (done(received) || std::chrono::steady_clock::now() > deadline) {
        break;
      }
    }
    return received;
  }

  int master_ = -1;
  int slave_ = -1;
};

}  // namespace tav::test
