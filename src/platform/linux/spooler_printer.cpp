// A printer port that prints through the print spooler.
#include "platform/linux/spooler_printer.h"

#include "platform/linux/spooler_job.h"

namespace tav {
namespace {

// Presents a spooler job as a host file: writes pass straight to the job, which starts with the
// first of them, and Close finishes it and returns how that went.
class SpoolerPrinter : public HostFile {
 public:
  SpoolerPrinter(SpoolerDestination destination, const std::string& title, bool raw)
      : job_(std::move(destination), title, raw ? SpoolerFormat::Raw : SpoolerFormat::Text) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    return job_.Write(data, size, written);
  }
  Condition Close() override { return job_.Finish(); }
  bool IsNetworkPrinter() const override { return true; }

 private:
  SpoolerJob job_;
};

}  // namespace

// Null when the port has no destination. The queue's state is not asked here, so a stopped queue
// still opens and shows at the first Write.
std::unique_ptr<HostFile> OpenSpoolerPrinter(int port, const std::string& title, bool raw) {
  std::optional<SpoolerDestination> destination = FindSpoolerDestination(port);
  if (!destination) return nullptr;
  return std::make_unique<SpoolerPrinter>(std::move(*destination), title, raw);
}

}  // namespace tav
