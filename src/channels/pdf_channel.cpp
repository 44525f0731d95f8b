// Destinations that get a PDF of the listing in place of its bytes.
//
// A PDF destination is a printer port in text mode whose printer is the
// document: each statement's bytes, as the port makes them, are drawn on
// the sheets when the statement ends, and the listing's events give the
// document its outline and its links. The document's bytes go, as cairo
// makes them, to an output channel of the file under it (a disk file, a
// device, standard output, a printer), which raises the codes of its kind.
// cairo's calls into the sink cannot carry a failure, so the sink keeps it
// and the destination raises it once the drawing has returned; the
// document then takes no more.
#include "channels/pdf_channel.h"

#include <utility>

#include "channels/channel_table.h"
#include "channels/file_opening.h"
#include "channels/file_output.h"
#include "channels/printer_port.h"
#include "pdf/paper_size.h"
#include "pdf/pdf_document.h"

namespace tav {
namespace {

// The file under a PDF destination, as the document's sink: it writes what
// cairo gives it, and keeps what that met.
class DocumentFile final : public PdfSink {
 public:
  // Given once, before the document gives it any bytes.
  void Attach(std::unique_ptr<Channel> file) { file_ = std::move(file); }
  Channel& file() const { return *file_; }

  bool Take(std::string_view bytes) override {
    try {
      file_->Write(bytes);
      return true;
    } catch (const Failure& failure) {
      failure_ = failure;
    } catch (const BreakDuringListing&) {
      broken_ = true;
    }
    return false;
  }

  // Raises, once, the failure a write met, as one of the operation; a
  // break that ended a write ends the run as a break does, unless the run
  // is ending already.
  void RaiseWhatWasMet(Operation operation) {
    if (std::optional<Failure> failure = std::exchange(failure_, std::nullopt)) RaiseAgain(*failure, operation);
    if (std::exchange(broken_, false) && operation != Operation::Close) throw BreakDuringListing{};
  }

 private:
  std::unique_ptr<Channel> file_;
  std::optional<Failure> failure_;
  bool broken_ = false;
};

class PdfChannel final : public Channel {
 public:
  PdfChannel(std::unique_ptr<DocumentFile> file, std::unique_ptr<PdfDocument> document, PrinterState& state)
      : Channel(OpenMode::Output), file_(std::move(file)), document_(std::move(document)), output_(state, false) {}

  const std::string& Path() const override { return file_->file().Path(); }
  std::optional<FileId> Identity() const override { return file_->file().Identity(); }

  int Width() const override { return output_.Width(); }
  int Column() const override { return output_.Column(); }
  void Print(std::span<const PrintItem> items, bool ends_statement) override {
    Channel::Print(items, ends_statement);
    if (!ends_statement) return;
    output_.HandOver([this](std::string_view bytes) { Draw([&] { document_->Write(bytes); }); });
  }
  void Write(std::string_view bytes) override { output_.Write(bytes); }
  void WriteLineEnd() override { output_.WriteLineEnd(); }

  void ListingBegins(const ListedSource& source) override { Draw([&] { document_->ListingBegins(source); }); }
  void IndexPageBegins() override { Draw([&] { document_->IndexPageBegins(); }); }
  void IndexEntry(std::string_view definition_text, int page) override {
    Draw([&] { document_->IndexEntry(definition_text, page); });
  }
  void ListingEnds() override { Draw([&] { document_->ListingEnds(); }); }

  // The document is ended as a whole one, the sheet in progress as it
  // stands (after a break, say), then its file is closed; the first
  // failure is raised after.
  void Close() override {
    std::optional<Failure> failed;
    try {
      Draw([&] { document_->Finish(); }, Operation::Close);
    } catch (const Failure& failure) {
      failed = failure;
    }
    try {
      if (!file_->file().Released()) file_->file().Close();
    } catch (const Failure& failure) {
      if (!failed) failed = failure;
    }
    if (failed) RaiseAgain(*failed, Operation::Close);
  }
  bool Released() const override { return file_->file().Released(); }

 private:
  // Gives the document one call, then raises what stopped it meanwhile: a
  // failure of its file, or of the drawing itself (57).
  template <typename Call>
  void Draw(Call call, Operation operation = Operation::Print) {
    call();
    file_->RaiseWhatWasMet(operation);
    if (document_->State() == PdfState::RendererFailed && !renderer_failure_raised_) {
      renderer_failure_raised_ = true;
      RaiseErrorSaying(ErrorCode::DeviceIoError, operation, document_->Failure());
    }
  }

  std::unique_ptr<DocumentFile> file_;
  std::unique_ptr<PdfDocument> document_;  // dropped before the file it writes to
  PrinterOutput output_;
  bool renderer_failure_raised_ = false;
};

// The paper the run asks, else the printer's, else the system's.
PaperSize PaperOf(const Opening& opening, const std::optional<PaperSize>& printer_paper) {
  if (opening.pdf.paper) return *opening.pdf.paper;
  if (printer_paper) return *printer_paper;
  return SystemPaper(opening.files.SystemPaperSettings());
}

// The document is made first, and the file opened only then, with
// open_file: nothing when the document cannot be made, and missing then
// says why.
template <typename OpenFile>
std::unique_ptr<Channel> OpenPdf(const Opening& opening, const std::optional<PaperSize>& printer_paper,
                                 OpenFile open_file, std::string& missing) {
  auto file = std::make_unique<DocumentFile>();
  const PdfSettings settings{PaperOf(opening, printer_paper), opening.print.sheet, opening.pdf.header,
                             opening.pdf.creator};
  PdfOpening made = OpenPdfDocument(*file, settings);
  if (made.document == nullptr) {
    missing = made.missing;
    return nullptr;
  }
  file->Attach(open_file());
  return std::make_unique<PdfChannel>(std::move(file), std::move(made.document),
                                      opening.table.Printer(opening.kind.port));
}

// As OpenPdf, raising 68 with what is missing when the PDF cannot be made.
template <typename OpenFile>
std::unique_ptr<Channel> OpenAskedPdf(const Opening& opening, OpenFile open_file) {
  std::string missing;
  std::unique_ptr<Channel> pdf = OpenPdf(opening, std::nullopt, open_file, missing);
  if (pdf == nullptr) RaiseErrorSaying(ErrorCode::DeviceUnavailable, Operation::Open, missing);
  return pdf;
}

}  // namespace

std::unique_ptr<Channel> OpenPdfFile(const Opening& opening) {
  if (opening.mode == OpenMode::Input) return OpenFileSystemName(opening);
  return OpenAskedPdf(opening, [&] { return OpenDocumentFile(opening); });
}

std::unique_ptr<Channel> OpenPdfOnStandardOutput(const Opening& opening) {
  if (opening.mode == OpenMode::Input) return OpenStandardStream(opening);
  return OpenAskedPdf(opening, [&] { return OpenStandardStream(opening); });
}

std::unique_ptr<Channel> OpenPdfOnPrinter(const Opening& opening, std::unique_ptr<PrinterFile> printer,
                                          std::string& missing) {
  const std::optional<PaperSize> paper = printer->DefaultPaper();
  return OpenPdf(
      opening, paper,
      [&] { return std::make_unique<DocumentOutput>(std::move(printer), opening.files.BlockSize(), "", std::nullopt); },
      missing);
}

}  // namespace tav
