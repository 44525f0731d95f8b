// A print scheduler that does not answer, for tests: it listens on
// 127.0.0.1 and takes every connection, and then keeps silent, trickles the
// bytes of an answer one at a time, or sends header lines without end, as
// long as the client stays, up to a limit far beyond any wait of the program:
// then it closes every connection and takes no more, so that a client that
// would wait for ever fails instead of hanging. It notes when a client has
// asked something and when one outstayed the limit, and counts the
// connections that are still open.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "support/loopback_listener.h"

namespace tav::test {

enum class Silence {
  Mute,            // takes the request, never answers
  Trickle,         // an answer's first line, a byte every 20 ms, never ended
  EndlessHeaders,  // an answer's first line, then header lines as fast as they go
};

class SilentScheduler {
 public:
  explicit SilentScheduler(Silence silence);  // listens on a free port
  SilentScheduler(const SilentScheduler&) = delete;
  SilentScheduler& operator=(const SilentScheduler&) = delete;

  bool ok() const { return server_.ok(); }
  // The scheduler as CUPS_SERVER names it.
  std::string server() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  // Whether a client has sent it a byte.
  bool Asked() const { return asked_; }
  // The clients' connections that are open: those not closed or shut.
  int Connected() const { return connected_; }
  // Whether a client stayed until the scheduler closed its connection.
  bool Outstayed() const { return outstayed_; }

 private:
  struct Client {
    int fd;
    std::chrono::steady_clock::time_point since;
    bool asked = false;
    std::size_t sent = 0;  // bytes of the answer sent so far
  };

  void Serve();
  // Reads what came and answers as the silence has it; false once the
  // client has left.
  bool Attend(Client& client);

  const Silence silence_;
  std::atomic<bool> asked_{false};
  std::atomic<int> connected_{0};
  std::atomic<bool> outstayed_{false};
  LoopbackListener server_;  // last, so that it stops serving first
};

}  // namespace tav::test
