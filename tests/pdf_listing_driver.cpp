// pdf_listing [--paper=NAME] [--no-header] [--times] [--port-bytes]
//             SOURCE OUTPUT
// Lists SOURCE on printer port 1 of the in-memory platform and makes a PDF
// of the port's bytes in OUTPUT ("-": standard output), with the calls the
// job will make beside them. With --port-bytes, SOURCE holds the bytes a
// port got (from --save-port-bytes FILE), which are given to the document
// as they are read, so that the process holds little more than the
// document. OUTPUT is made only once the first bytes of the document are
// there. Without cairo or the face: one line on standard error and exit
// status 68; a failed write: 57. --times gives the seconds the listing and
// the PDF took on standard error.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "job/listing_page.h"
#include "pdf/paper_size.h"
#include "pdf/pdf_document.h"
#include "platform/linux/paper/paper_settings_reader.h"
#include "support/job_rig.h"
#include "support/pdf_listing.h"

namespace {

constexpr int kUnavailable = 68;
constexpr int kWriteFailed = 57;
constexpr int kUsage = 2;

// Opens the output at its first bytes.
class OutputSink final : public tav::PdfSink {
 public:
  explicit OutputSink(std::string path) : path_(std::move(path)) {}
  ~OutputSink() override {
    if (descriptor_ > 1) close(descriptor_);
  }
  bool Take(std::string_view bytes) override {
    if (descriptor_ < 0) {
      descriptor_ = path_ == "-" ? 1 : open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (descriptor_ < 0) return false;
    }
    return tav::test::DescriptorSink(descriptor_).Take(bytes);
  }

 private:
  std::string path_;
  int descriptor_ = -1;
};

// A file mapped whole; the pages already given to the document can be let
// go, so that they no longer count in the process's memory.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0) return;
    size_ = static_cast<std::size_t>(status.st_size);
    if (size_ > 0) data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
    close(descriptor);
    ok_ = size_ == 0 || data_ != MAP_FAILED;
  }
  ~MappedFile() {
    if (size_ > 0 && data_ != MAP_FAILED) munmap(data_, size_);
  }
  bool ok() const { return ok_; }
  std::string_view bytes() const { return ok_ && size_ > 0 ? std::string_view(static_cast<const char*>(data_), size_) : ""; }
  // The whole pages before the end of the piece.
  void LetGoUpTo(std::string_view piece) const {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data_);
    const auto end = reinterpret_cast<std::uintptr_t>(piece.data() + piece.size()) / page * page;
    if (end > begin) madvise(data_, end - begin, MADV_DONTNEED);
  }

 private:
  void* data_ = MAP_FAILED;
  std::size_t size_ = 0;
  bool ok_ = false;
};

std::optional<std::tm> ModificationTime(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  std::tm local{};
  if (localtime_r(&status.st_mtime, &local) == nullptr) return std::nullopt;
  return local;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  const bool written = tav::test::DescriptorSink(descriptor).Take(bytes);
  return close(descriptor) == 0 && written;
}

int Usage() {
  std::fprintf(stderr,
               "usage: pdf_listing [--paper=NAME] [--no-header] [--times] [--port-bytes | --save-port-bytes FILE] "
               "SOURCE OUTPUT\n");
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  tav::PdfSettings settings{tav::SystemPaper(tav::ReadPaperSettings()), tav::kListingSheet, true, "Tavelorn 1.0"};
  bool times = false;
  bool port_bytes_given = false;
  std::string save_port_bytes;
  int word = 1;
  for (; word < argc && std::string_view(argv[word]).starts_with("--"); ++word) {
    const std::string_view option = argv[word];
    if (option == "--no-header") {
      settings.header = false;
    } else if (option == "--times") {
      times = true;
    } else if (option == "--port-bytes") {
      port_bytes_given = true;
    } else if (option == "--save-port-bytes" && word + 1 < argc) {
      save_port_bytes = argv[++word];
    } else if (option.starts_with("--paper=") && tav::PaperByName(option.substr(8))) {
      settings.paper = *tav::PaperByName(option.substr(8));
    } else {
      return Usage();
    }
  }
  if (argc - word != 2) return Usage();
  const std::string source_path = argv[word];
  const MappedFile source(source_path);
  if (!source.ok()) {
    std::fprintf(stderr, "pdf_listing: %s cannot be read\n", source_path.c_str());
    return kUsage;
  }

  const auto listing_start = std::chrono::steady_clock::now();
  const std::string listed = port_bytes_given ? std::string() : tav::test::PortBytesOf(std::string(source.bytes()));
  const std::string_view port_bytes = port_bytes_given ? source.bytes() : std::string_view(listed);
  const double listing_seconds = SecondsSince(listing_start);
  if (!save_port_bytes.empty()) return WriteFile(save_port_bytes, port_bytes) ? 0 : kWriteFailed;

  const auto pdf_start = std::chrono::steady_clock::now();
  OutputSink sink(argv[word + 1]);
  tav::PdfOpening opening = tav::OpenPdfDocument(sink, settings);
  if (opening.document == nullptr) {
    std::fprintf(stderr, "pdf_listing: %s\n", opening.missing.c_str());
    return kUnavailable;
  }
  const std::string name = source_path.substr(source_path.find_last_of('/') + 1);
  tav::test::FeedListing(*opening.document, port_bytes, {name, ModificationTime(source_path)},
                         [&](std::string_view piece) {
                           if (port_bytes_given) source.LetGoUpTo(piece);
                         });
  opening.document->Finish();
  if (times) std::fprintf(stderr, "listing %.3f s, pdf %.3f s\n", listing_seconds, SecondsSince(pdf_start));
  switch (opening.document->State()) {
    case tav::PdfState::Ok:
      return 0;
    case tav::PdfState::SinkFailed:
      std::fprintf(stderr, "pdf_listing: the output could not be written\n");
      return kWriteFailed;
    case tav::PdfState::RendererFailed:
      std::fprintf(stderr, "pdf_listing: %s\n", opening.document->Failure().c_str());
      return kWriteFailed;
  }
  return kWriteFailed;
}
