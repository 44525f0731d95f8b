// A CUPS scheduler of a test's own: `cupsd -f` with its configuration,
// spool, cache, state and logs in a temporary folder, listening on a unix
// socket there and on a port of 127.0.0.1, and reached through CUPS_SERVER
// while it runs. No queue, file or setting of the machine's own spooler is
// touched, and neither are the user's: HOME (~/.cups/lpoptions) and the
// client's server root (lpoptions, client.conf) are folders of the test's
// own too. Queues print on socket://127.0.0.1:PORT, where a SocketPrinter of
// the test takes the jobs.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace tav::test {

struct QueueJob {
  int id = 0;
  int state = 0;  // the IPP job state: 3 pending ... 7 canceled, 8 aborted, 9 completed
  std::string title;
  std::string format;  // the document's, such as "text/plain"
};

class CupsScheduler {
 public:
  // An operation policy under which a new job needs the password of the
  // user nobody, for lpadmin's -o printer-op-policy=. A client on the
  // socket is known by its credentials and refused; one on the port is
  // asked for the password.
  static constexpr const char* kPasswordPolicy = "password";

  // Why no scheduler can run here (cupsd, lpadmin or the socket backend
  // missing, or the tests not run by root), or empty when one can.
  static std::string Missing();

  // Starts the scheduler and waits until it answers. While it lives,
  // CUPS_SERVER names its socket, HOME and CUPS_SERVERROOT name folders of
  // its own, and LPDEST and PRINTER are unset; the destructor stops it, puts
  // them back and removes the folder.
  CupsScheduler();
  ~CupsScheduler();
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;

  // Empty when the scheduler runs, else what went wrong and its log.
  const std::string& failure() const { return failure_; }
  const std::string& socket_path() const { return socket_; }
  // The scheduler on the loopback port, as CUPS_SERVER names it.
  std::string network_server() const { return "127.0.0.1:" + std::to_string(network_port_); }

  // Runs a client command (lpadmin, cupsdisable, cancel, ...) against this
  // scheduler; empty when it succeeded, else its messages.
  std::string Run(const std::string& command, const std::vector<std::string>& arguments);
  // An enabled queue that accepts jobs, printing on the given local port.
  // model is a driver as lpinfo -m lists it; empty makes a raw queue.
  std::string AddQueue(const std::string& name, int port, const std::string& model = "",
                       const std::vector<std::string>& lpadmin_options = {});
  // Sets a queue's printer-state-reasons as its printer's backend would.
  std::string SetStateReasons(const std::string& queue, const std::string& reason);
  // Every job the queue has or had, in order.
  std::vector<QueueJob> Jobs(const std::string& queue);
  // Waits until the queue's last job has the state; false after the limit.
  bool WaitForLastJobState(const std::string& queue, int state,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Waits until every job the queue has or had is over (completed,
  // cancelled or aborted), so that none is left waiting on the queue;
  // false after the limit.
  bool WaitUntilNoJobIsLeft(const std::string& queue, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Stops the scheduler at once, as when the spooler goes away.
  void Stop();
  // Freezes the scheduler (SIGSTOP), as a scheduler that stops answering,
  // and lets it go on (SIGCONT).
  void Pause();
  void Resume();

 private:
  std::string Start();
  std::string Log() const;

  // The client's variables as they were before, put back at the end.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  TempFolder folder_;
  std::string socket_;
  int network_port_ = 0;
  int pid_ = -1;
  std::string failure_;
};

}  // namespace tav::test
