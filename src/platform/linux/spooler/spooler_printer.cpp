// Printer ports that print through the print spooler.
#include "platform/linux/spooler/spooler_printer.h"

#include "platform/linux/spooler/cups_library.h"
#include "platform/linux/spooler/spooler_job.h"

namespace tav {
namespace {

class SpoolerPrinter final : public PrinterFile {
 public:
  SpoolerPrinter(std::unique_ptr<SpoolerJob> job, bool takes_pdf, std::optional<PaperSize> paper)
      : job_(std::move(job)), takes_pdf_(takes_pdf), paper_(paper) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    return job_->Write(data, size, written);
  }
  Condition Close() override { return job_->Finish(); }
  bool IsNetworkPrinter() const override { return true; }
  bool TakesPdf() const override { return takes_pdf_; }
  std::optional<PaperSize> DefaultPaper() const override { return paper_; }

 private:
  std::unique_ptr<SpoolerJob> job_;
  bool takes_pdf_;
  std::optional<PaperSize> paper_;
};

}  // namespace

struct PrintSpooler::Worker {
  SpoolerWorker thread;
};

PrintSpooler::PrintSpooler(NoteWriter note) : note_(std::move(note)) {}

PrintSpooler::~PrintSpooler() = default;

// A break while the destination is looked for opens the port all the same,
// with a job whose first write gives the break: the run then ends as a
// break ends it, not as a port without a printer.
std::unique_ptr<PrinterFile> PrintSpooler::Open(const PrintRequest& request) {
  if (LoadCupsLibrary() == nullptr) {
    note_("tavelorn: " + CupsLibraryFailure() + ": no CUPS queue can be printed on\n");
    return nullptr;
  }
  if (!worker_) worker_ = std::make_unique<Worker>();
  SpoolerDestination destination;
  Condition found = request.queue.empty() ? FindSpoolerDestination(worker_->thread, request.port, destination)
                                          : FindSpoolerQueue(worker_->thread, request.queue, destination);
  if (found == Condition::UnitUnknown) return nullptr;
  const bool takes_pdf = destination.takes_pdf;
  const std::optional<PaperSize> paper = destination.paper;
  auto job = found == Condition::Ok
                 ? std::make_unique<SpoolerJob>(worker_->thread, std::move(destination), request, note_)
                 : std::make_unique<SpoolerJob>(found);
  return std::make_unique<SpoolerPrinter>(std::move(job), takes_pdf, paper);
}

}  // namespace tav
