// Connections to the scheduler whose waits end at a deadline, or at once.
#include "platform/linux/spooler/spooler_link.h"

#include <sys/socket.h>

#include <algorithm>

namespace tav {
namespace {

// How long libcups waits on a silent connection before it asks whether to
// wait on.
constexpr double kWaitStepSeconds = 0.1;

// The answer to every password prompt: none, so that a queue that wants one
// refuses the job instead of the program asking on the terminal.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

SpoolerLink::~SpoolerLink() {
  for (http_t* http : connections_) cups_.httpClose(http);
}

void SpoolerLink::Begin(const Deadline& deadline) {
  deadline_ = deadline;
  expired_ = false;
}

http_t* SpoolerLink::Connect() {
  if (abandoned_) return nullptr;
  cups_.cupsSetPasswordCB2(NoPassword, nullptr);  // the setting is the calling thread's
  const int limit_ms = std::max(deadline_.MillisLeft(), 1);
  http_t* http = cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC, cups_.cupsEncryption(),
                                    1, limit_ms, &cancel_connecting_);
  if (http == nullptr) {
    expired_ = deadline_.Passed();
    return nullptr;
  }
  cups_.httpSetTimeout(http, kWaitStepSeconds, KeepWaiting, this);
  std::lock_guard lock(mutex_);
  connections_.push_back(http);
  if (abandoned_) shutdown(cups_.httpGetFd(http), SHUT_RDWR);  // given up while it connected
  return http;
}

void SpoolerLink::Close(http_t* http) {
  {
    std::lock_guard lock(mutex_);
    std::erase(connections_, http);
  }
  cups_.httpClose(http);
}

void SpoolerLink::Abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  std::atomic_ref<int>(cancel_connecting_).store(1);
  for (http_t* http : connections_) shutdown(cups_.httpGetFd(http), SHUT_RDWR);
}

// libcups asks on the thread that waits, which is the one that began the
// exchange.
int SpoolerLink::KeepWaiting(http_t*, void* link) {
  auto& self = *static_cast<SpoolerLink*>(link);
  if (self.abandoned_) return 0;
  if (self.deadline_.Passed()) {
    self.expired_ = true;
    return 0;
  }
  return 1;
}

}  // namespace tav
