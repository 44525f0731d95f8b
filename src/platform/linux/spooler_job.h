// A printer port that prints through the print spooler (CUPS): finding the
// spooler destination of port n, and the print job that takes the port's
// bytes as they are written.
//
// The spooler is found the way every CUPS client finds it (CUPS_SERVER,
// client.conf, the local socket), and the user's default destination is the
// one CUPS itself chooses (lpoptions, LPDEST, PRINTER, the server's default).
//
// Opening a job sends nothing and cannot fail. The first Write asks the
// queue's state, creates the job and starts its document, so a queue that
// cannot print is reported by that Write, before a byte is taken:
//   no spooler, or no such queue any more          UnitUnknown
//   the printer reports no paper                    OutOfPaper
//   the queue is stopped or does not accept jobs    NotReady
//   the job is refused                              WriteFault
// Later the connection lost, or the job cancelled or aborted by someone
// else, give WriteFault: the bytes go out in blocks of 64 KiB, and the job's
// state is asked after every MiB sent and when the document is finished.
//
// Text mode sends text/plain, each code from 128 on as its character of the
// PC character set in UTF-8, with the type and margins that make one listing
// page one sheet of Letter or A4 (the sheet of page_geometry.h). Raw mode
// sends the bytes as they are, as application/vnd.cups-raw.
#pragma once

#include <cups/ipp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/condition.h"

namespace tav {

struct SpoolerDestination {
  std::string name;  // the queue
  // The destination's options, the user's lpoptions among them (those of
  // the lpoptions instance when the default is one); a job starts from these.
  std::vector<std::pair<std::string, std::string>> options;
};

// The spooler destination of printer port 1 to 3: the destination named
// LPTn in any letter case; for port 1 only, else the user's default
// destination. Nothing when there is neither or no spooler answers.
std::optional<SpoolerDestination> FindSpoolerDestination(int port);

enum class SpoolerFormat : std::uint8_t { Text, Raw };

class SpoolerJob {
 public:
  // title names the job in the queue (the source name).
  SpoolerJob(SpoolerDestination destination, std::string title, SpoolerFormat format);
  // Finishes the job with what was written, as Finish does.
  ~SpoolerJob();
  SpoolerJob(const SpoolerJob&) = delete;
  SpoolerJob& operator=(const SpoolerJob&) = delete;

  // Takes the bytes; written counts those taken before a failure. Once a
  // Write has failed, every later Write gives the same condition.
  Condition Write(const char* data, std::size_t size, std::size_t& written);
  // Sends what is held, ends the document and with it the job, which then
  // prints. A failure already given by a Write is not given again.
  Condition Finish();

 private:
  enum class Stage : std::uint8_t { Unstarted, Streaming, Ended };
  struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
  };
  using Connection = std::unique_ptr<http_t, HttpClose>;

  Condition Start();
  ipp_t* QueueRequest(ipp_op_t operation) const;
  Condition QueueCondition();
  Condition CreateJob();
  void Append(unsigned char byte);
  bool SendHeld();
  Condition Flush();
  bool JobGoesOn();
  Condition FinishDocument();
  Condition End(Condition outcome);

  SpoolerDestination destination_;
  std::string title_;
  SpoolerFormat format_;
  Stage stage_ = Stage::Unstarted;
  Condition outcome_ = Condition::Ok;  // what Write gives once the job has ended
  Connection document_;                // carries the job's document
  Connection status_;                  // asks the queue's and the job's state
  int job_id_ = 0;
  std::string buffer_;
  std::size_t sent_since_check_ = 0;
};

}  // namespace tav
