// SocketPrinter: one thread that takes connections one after the other.
#include "support/socket_printer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace tav::test {

SocketPrinter::SocketPrinter() : server_(4) { server_.Serve([this] { Serve(); }); }

void SocketPrinter::Serve() {
  while (WaitReadable(server_.fd(), server_.stop_fd())) {
    int connection = accept4(server_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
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
    if (!WaitReadable(connection, server_.stop_fd())) return false;
    ssize_t n = read(connection, buffer, sizeof buffer);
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
