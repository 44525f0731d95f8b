// The print spooler's part of the platform: printer ports whose printer is
// a spooler destination, as a DOS port redirected to a network printer was,
// and the one worker thread that the lookups and the jobs of a run share.
#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/linux/files/note_writer.h"

namespace tav {

class PrintSpooler {
 public:
  // Notes go to note, on the thread that opens and writes the ports.
  explicit PrintSpooler(NoteWriter note);
  // Joins the worker, if one was started: every call still running on it
  // has been given up on and abandoned, and ends within its bound. The
  // ports opened must be gone by then.
  ~PrintSpooler();
  PrintSpooler(const PrintSpooler&) = delete;
  PrintSpooler& operator=(const PrintSpooler&) = delete;

  // A print job as the request asks it, on its queue or else on the spooler
  // destination of its port; nothing when there is no such destination.
  // When the spooler's library cannot be loaded, or the program was built
  // without it, a note says so.
  std::unique_ptr<PrinterFile> Open(const PrintRequest& request);

 private:
  struct Worker;  // started with the first port that needs a queue

  NoteWriter note_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace tav
