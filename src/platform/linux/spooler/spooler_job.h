// A printer port that prints through the print spooler (CUPS): finding the
// spooler destination of port n, and the print job that takes the port's
// bytes as they are written.
//
// The spooler is found the way every CUPS client finds it (CUPS_SERVER,
// client.conf, the local socket), and the user's default destination is the
// one CUPS itself chooses (lpoptions, LPDEST, PRINTER, the server's default).
// libcups is loaded the first time a destination is looked for.
//
// The spooler takes a job as the lp command has it: a queue that accepts
// jobs takes it whatever its printer's state (stopped, out of paper, jammed,
// off line) and prints it when it can. Opening a job sends nothing and
// cannot fail. The first Write creates the job and starts its document, so
// a queue that cannot take it is reported by that Write, before a byte is
// taken:
//   no spooler, or no such queue any more          UnitUnknown
//   the queue does not accept jobs                 NotReady
//   the queue wants a password, or refuses the user SharingViolation
//   the job is refused otherwise                   WriteFault
// Later the connection lost, or the job cancelled or aborted by someone
// else, give WriteFault: the bytes go out in blocks of 64 KiB, and the job's
// state is asked at the first line end after each half second, and when the
// document is finished. No password is ever asked for.
//
// Every wait on the scheduler is bounded (SpoolerPatience) and ended by the
// break key (Interrupted), all on the platform's spooler worker. A scheduler
// that stops answering gives UnitUnknown while the destination is looked
// for and NotReady once the job is begun.
//
// A job is made (Create-Job) before its document is sent, so that it shows
// on the queue while the listing runs and can be cancelled from outside. A
// job that ends without its whole document (a failure, a wait given up, a
// break that the scheduler did not answer in time, a job dropped unclosed)
// is cancelled, so that none is left on the queue waiting for a document
// that never comes: the cancel is written on a connection of its own, and a
// scheduler that is stopped carries it out once it goes on. Where that
// cannot be promised (the scheduler did not answer the job's creation, so
// its number is not known, or the cancel could not be written), a note
// names the job that may be left and how to cancel it.
//
// Text sends text/plain, each code from 128 on as its character of the PC
// character set in UTF-8, with the type and margins that put the request's
// sheet on one sheet of Letter or A4. Raw sends the bytes as they are, as
// application/vnd.cups-raw. A PDF goes as it is, as application/pdf: where
// the request asks one, and where it leaves that to a queue that takes PDF
// documents (one that lists them and is not raw; a raw queue lists every
// format and passes it on unchanged).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/condition.h"
#include "platform/file_system.h"
#include "platform/linux/devices/device_io.h"
#include "platform/linux/files/note_writer.h"
#include "platform/linux/spooler/spooler_worker.h"

namespace tav {

struct SpoolerDestination {
  std::string name;  // the queue
  // The destination's options, the user's lpoptions among them (those of
  // the lpoptions instance when the default is one); a job starts from these.
  std::vector<std::pair<std::string, std::string>> options;
  // Whether its printer takes PDF documents, and the paper of its default
  // medium, as the scheduler tells them.
  bool takes_pdf = false;
  std::optional<PaperSize> paper = std::nullopt;
};

// How long each wait on the scheduler may last.
struct SpoolerPatience {
  std::chrono::milliseconds lookup{10000};   // connecting and finding the destination, all told
  std::chrono::milliseconds request{10000};  // each exchange of a job: connecting, beginning it, asking its state, ending it
  std::chrono::milliseconds write = kDevicePatience;  // each block of the document
};

// The spooler destination of printer port 1 to 3: the destination named
// LPTn in any letter case; for port 1 only, else the user's default
// destination. Ok with the destination found; UnitUnknown when there is
// neither, no spooler answers in time, or libcups cannot be loaded;
// Interrupted when the break key ended the search.
Condition FindSpoolerDestination(SpoolerWorker& worker, int port, SpoolerDestination& found,
                                 const SpoolerPatience& patience = {});
// The spooler destination of that name, in any letter case ("name/instance"
// for one of its instances), as FindSpoolerDestination finds a port's.
Condition FindSpoolerQueue(SpoolerWorker& worker, const std::string& queue, SpoolerDestination& found,
                           const SpoolerPatience& patience = {});

class SpoolerJob {
 public:
  // A job on the destination as the request asks it (its port is not
  // looked at): its title names the job in the queue. Its calls run on the
  // worker, which must outlive it; its notes go to note.
  SpoolerJob(SpoolerWorker& worker, SpoolerDestination destination, const PrintRequest& request, NoteWriter note,
             const SpoolerPatience& patience = {});
  // A job that ended before it began: every Write gives outcome.
  explicit SpoolerJob(Condition outcome);
  // Dropping a job that was begun and not finished cancels it, as a job
  // ended without its whole document is: what it holds is not sent, and the
  // drop waits only for the cancel to be written.
  ~SpoolerJob();
  SpoolerJob(const SpoolerJob&) = delete;
  SpoolerJob& operator=(const SpoolerJob&) = delete;

  // Takes the bytes; written counts those taken before a failure. Once a
  // Write has failed, every later Write gives the same condition.
  Condition Write(const char* data, std::size_t size, std::size_t& written);
  // Sends what is held, ends the document and with it the job, which then
  // prints. A failure already given by a Write is not given again, and a
  // break that cuts it short gives Ok: the run ends as the break ends it.
  Condition Finish();

 private:
  enum class Stage : std::uint8_t { Unstarted, Streaming, Ended };
  struct Session;

  Condition Exchange(std::function<Condition(Session&)> step, std::chrono::milliseconds limit,
                     Condition timed_out);
  Condition Start();
  void Append(unsigned char byte);
  Condition Flush();
  Condition CheckJob();
  Condition FinishDocument();
  Condition End(Condition outcome);
  void CancelUnfinished();

  SpoolerWorker* worker_ = nullptr;
  std::shared_ptr<Session> session_;  // shared with the calls that run
  NoteWriter note_;
  bool bytes_as_given_ = true;  // raw bytes or a PDF, not text made UTF-8
  SpoolerPatience patience_;
  Stage stage_ = Stage::Unstarted;
  bool document_done_ = false;         // the document was ended and the job goes on
  Condition outcome_ = Condition::Ok;  // what Write gives once the job has ended
  std::string buffer_;
  std::chrono::steady_clock::time_point next_check_;
};

}  // namespace tav
