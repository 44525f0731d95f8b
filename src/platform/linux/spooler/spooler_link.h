// The connections to the print spooler's scheduler that one lookup or one
// job makes: every wait on them ends at the deadline of the exchange under
// way, and all of them at once when the program gives that exchange up.
//
// libcups waits on a connection for as long as bytes keep coming, so a
// scheduler that trickles them, or sends headers without end, would hold a
// wait for ever: a connection is given up by shutting its socket, which
// ends whatever waits on it at once, from any thread. libcups connects
// again when a request begins on a connection that has failed, so a call
// begins none once the link is cut short, and the link is given up again
// (the worker does so) until the call has ended, which shuts a connection
// made meanwhile too.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/linux/process/deadline.h"
#include "platform/linux/spooler/cups_library.h"

namespace tav {

class SpoolerLink {
 public:
  explicit SpoolerLink(const CupsLibrary& cups) : cups_(cups) {}
  // Closes every connection it made.
  ~SpoolerLink();
  SpoolerLink(const SpoolerLink&) = delete;
  SpoolerLink& operator=(const SpoolerLink&) = delete;

  // The deadline of the exchange that begins, on the thread that makes it.
  void Begin(const Deadline& deadline);
  // Whether the exchange was cut short: a wait of it ended at its deadline,
  // or the link was given up.
  bool CutShort() const { return expired_ || abandoned_; }

  // A new connection to the scheduler, or nullptr when none was made by the
  // deadline or the link was given up. No password is ever asked for on it.
  http_t* Connect();
  void Close(http_t* http);

  // From any thread: every wait on the link's connections ends at once, and
  // no connection is made any more.
  void Abandon();

 private:
  static int KeepWaiting(http_t* http, void* link);

  const CupsLibrary& cups_;
  std::mutex mutex_;  // guards connections_ against Abandon
  std::vector<http_t*> connections_;
  std::atomic<bool> abandoned_{false};
  int cancel_connecting_ = 0;  // libcups' cancel flag for a connection under way
  Deadline deadline_ = Deadline::Never();
  bool expired_ = false;
};

}  // namespace tav
