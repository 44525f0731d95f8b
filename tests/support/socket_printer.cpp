// SocketPrinter: one thread that takes connections one after the other.
#include "support/socket_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tav::test {
namespace {

// Waits until fd can be read or the stop pipe has been closed; true for fd.
bool WaitReadable(int fd, int stop) {
  // The stop pipe carries no bytes: closing its write end makes poll report a hang-up on the read
  // end, which it does whether asked for or not.
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
  int ready = 0;
  do {
    ready = poll(fds, 2, -1);
  } while (ready < 0 && errno == EINTR);
  // Stopping wins over waiting input: when both descriptors are ready, the result is false.
  return ready > 0 && fds[1].revents == 0;
}

}  // namespace

SocketPrinter::SocketPrinter() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then writes
  // back into address. If a step fails, port_ stays 0 and no thread starts.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stop_, O_CLOEXEC) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&SocketPrinter::Serve, this);
}

SocketPrinter::~SocketPrinter() {
  // Closing the write end wakes the thread from either of its waits. The join comes before the
  // other descriptors are closed, since the thread still polls them.
  if (stop_[1] >= 0) close(stop_[1]);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, stop_[0]}) {
    if (fd >= 0) close(fd);
  }
}

void SocketPrinter::Serve() {
  while (WaitReadable(listener_, stop_[0])) {
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      // The lock ends with this block because TakeJob locks the same mutex, which is not
      // recursive.
      std::lock_guard lock(mutex_);
      ++connections_;
    }
    bool whole = TakeJob(connection);
    close(connection);
    if (!whole) return;
  }
}

// Reads the job up to the sender's end; false when told to stop first.
bool SocketPrinter::TakeJob(int connection) {
  std::string job;
  char buffer[65536];
  for (;;) {
    if (!WaitReadable(connection, stop_[0])) return false;
    ssize_t n = read(connection, buffer, sizeof buffer);
    // A connection closed without sending anything still counts as a job, an empty one.
    if (n <= 0) break;
    job.append(buffer, static_cast<std::size_t>(n));
  }
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  arrived_.notify_all();
  return true;
}

std::vector<std::string> SocketPrinter::WaitForJobs(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate also covers jobs that came before the call. After a timeout the copy returned
  // may hold fewer than count.
  arrived_.wait_for(lock, limit, [&] { return jobs_.size() >= count; });
  return jobs_;
}

std::size_t SocketPrinter::Connections() {
  std::lock_guard lock(mutex_);
  return connections_;
}

}  // namespace tav::test
