// A listening socket on 127.0.0.1 for the tests' servers, on a free port,
// with a thread that serves it and a pipe whose end tells that thread to
// stop. Going, it ends the pipe, joins the thread and closes both, so that
// a server that holds one as its last member stops serving before the rest
// of it goes.
#pragma once

#include <functional>
#include <thread>

namespace tav::test {

class LoopbackListener {
 public:
  // backlog: connections that may wait to be taken.
  explicit LoopbackListener(int backlog);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  int fd() const { return fd_; }
  // Readable once the listener is going: the thread must stop.
  int stop_fd() const { return stop_[0]; }

  // Runs serve on the thread; only once, and only when ok().
  void Serve(std::function<void()> serve);

 private:
  int fd_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
};

// Waits until fd can be read or the stop pipe has been ended; true for fd.
bool WaitReadable(int fd, int stop_fd);

}  // namespace tav::test
