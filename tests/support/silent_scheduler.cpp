// SilentScheduler: one thread that attends to every connection in turn.
#include "support/silent_scheduler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tav::test {
namespace {

constexpr int kTrickleEveryMs = 20;
constexpr int kCheckEveryMs = 200;
constexpr std::chrono::seconds kOutstayLimit{15};
constexpr std::string_view kStatusLine = "HTTP/1.1 200 OK\r\n";
constexpr std::string_view kHeaderLine = "X-Still-Coming: the answer is on its way\r\n";

// The bytes of the answer from the sent-th on, as the silence sends them.
std::string_view AnswerFrom(Silence silence, std::size_t sent) {
  if (sent < kStatusLine.size()) return kStatusLine.substr(sent);
  if (silence == Silence::Trickle) return "X-Slow: .";
  return kHeaderLine;
}

}  // namespace

SilentScheduler::SilentScheduler(Silence silence) : silence_(silence) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stop_, O_CLOEXEC) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&SilentScheduler::Serve, this);
}

SilentScheduler::~SilentScheduler() {
  if (stop_[1] >= 0) close(stop_[1]);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, stop_[0]}) {
    if (fd >= 0) close(fd);
  }
}

// Every connection is watched for bytes and for its end; one that has
// asked gets the next piece of its answer, a trickle at its pace. A client
// that outstays the limit ends the service.
void SilentScheduler::Serve() {
  std::vector<Client> clients;
  std::vector<pollfd> watched;
  while (!outstayed_) {
    watched = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    bool trickling = false;
    for (const Client& client : clients) {
      const bool pouring = client.asked && silence_ == Silence::EndlessHeaders;
      trickling = trickling || (client.asked && silence_ == Silence::Trickle);
      watched.push_back({client.fd, static_cast<short>(POLLIN | (pouring ? POLLOUT : 0)), 0});
    }
    const int timeout = trickling ? kTrickleEveryMs : kCheckEveryMs;
    if (poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) break;
    if (watched[0].revents != 0) break;
    if (watched[1].revents & POLLIN) {
      int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (connection >= 0) {
        clients.push_back({connection, std::chrono::steady_clock::now()});
        ++connected_;
      }
    }
    std::erase_if(clients, [this](Client& client) {
      if (std::chrono::steady_clock::now() - client.since > kOutstayLimit) outstayed_ = true;
      if (Attend(client)) return false;
      close(client.fd);
      --connected_;
      return true;
    });
  }
  for (const Client& client : clients) close(client.fd);
  connected_ = 0;
}

bool SilentScheduler::Attend(Client& client) {
  char buffer[4096];
  ssize_t got = 0;
  while ((got = recv(client.fd, buffer, sizeof buffer, 0)) > 0) client.asked = asked_ = true;
  if (got == 0 || (errno != EAGAIN && errno != EINTR)) return false;
  if (!client.asked || silence_ == Silence::Mute) return true;
  const std::string_view answer = AnswerFrom(silence_, client.sent);
  const std::size_t size = silence_ == Silence::Trickle ? 1 : answer.size();
  ssize_t n = send(client.fd, answer.data(), size, MSG_NOSIGNAL);
  if (n > 0) {
    client.sent += static_cast<std::size_t>(n);
    return true;
  }
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

}  // namespace tav::test
