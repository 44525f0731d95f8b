// SilentScheduler: one thread that attends to every connection in turn.
#include "support/silent_scheduler.h"

#include <fcntl.h>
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

SilentScheduler::SilentScheduler(Silence silence) : silence_(silence), server_(16) {
  server_.Serve([this] { Serve(); });
}

// Every connection is watched for bytes and for its end; one that has
// asked gets the next piece of its answer, a trickle at its pace. A client
// that outstays the limit ends the service.
void SilentScheduler::Serve() {
  std::vector<Client> clients;
  std::vector<pollfd> watched;
  while (!outstayed_) {
    watched = {{server_.stop_fd(), POLLIN, 0}, {server_.fd(), POLLIN, 0}};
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
      int connection = accept4(server_.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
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
