// A listening socket on 127.0.0.1 with the thread that serves it.
#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tav::test {

// Binds to port 0 so that the kernel picks a free one, which getsockname then reads back. A failed
// step leaves port_ at 0, so ok() is false and Serve starts nothing.
LoopbackListener::LoopbackListener(int backlog) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, backlog) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  // Ending the pipe comes before the join, since it wakes a thread blocked in WaitReadable. The
  // descriptors that thread polls are closed after it.
  if (stop_[1] >= 0) close(stop_[1]);
  if (thread_.joinable()) thread_.join();
  for (int fd : {fd_, stop_[0]}) {
    if (fd >= 0) close(fd);
  }
}

void LoopbackListener::Serve(std::function<void()> serve) {
  if (ok() && !thread_.joinable()) thread_ = std::thread(std::move(serve));
}

bool WaitReadable(int fd, int stop_fd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  int ready = 0;
  do {
    ready = poll(fds, 2, -1);
  } while (ready < 0 && errno == EINTR);
  // A stop wins even when fd is readable too.
  return ready > 0 && fds[1].revents == 0;
}

}  // namespace tav::test
