// A network printer for tests: listens on 127.0.0.1 as an AppSocket printer
// does and keeps the bytes of every job, one connection to a job, which the
// sender closes when the job is whole.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_listener.h"

namespace tav::test {

class SocketPrinter {
 public:
  SocketPrinter();  // listens on a free port
  SocketPrinter(const SocketPrinter&) = delete;
  SocketPrinter& operator=(const SocketPrinter&) = delete;

  bool ok() const { return server_.ok(); }
  int port() const { return server_.port(); }
  // Waits until `count` jobs have come whole, at most `limit`, and gives
  // the jobs that have.
  std::vector<std::string> WaitForJobs(std::size_t count,
                                       std::chrono::milliseconds limit = std::chrono::seconds(60));
  // How many connections the printer has taken, whole jobs or not.
  std::size_t Connections();

 private:
  void Serve();
  bool TakeJob(int connection);

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> jobs_;
  std::size_t connections_ = 0;
  LoopbackListener server_;  // last, so that it stops serving first
};

}  // namespace tav::test
