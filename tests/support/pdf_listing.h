// Listings made into PDF documents for the tests and the PDF driver: the
// bytes printer port 1 gets for a source, given to a document with the
// calls the job makes beside them, and sinks that keep the document.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_document.h"

namespace tav::test {

// The index page's entries as the port printed them, parsed back: the
// lines after "Subroutine Index Listing" and its blank line.
struct PortIndex {
  std::size_t page_begins = 0;  // where the index page begins: after the form-feed line before it
  std::size_t first_entry = 0;  // where its first entry line begins
  std::size_t entries = 0;
};
std::optional<PortIndex> FindPortIndex(std::string_view port_bytes);
// The pages the index gives, in its order, of a port's bytes or of a
// listing file's.
std::vector<int> IndexPages(std::string_view listing);

// The listing given to the document as the job will give it: the listing
// begins, its bytes, the index page begins, an entry before each index
// line, the listing ends. The bytes go in pieces of at most 64 KiB, each
// handed to given once the document has it.
void FeedListing(PdfDocument& document, std::string_view port_bytes, const ListedSource& source,
                 const std::function<void(std::string_view)>& given = nullptr);

// Keeps every byte; takes no more once it holds fail_after bytes, keeping
// what fitted of the last piece, as a disk that fills up does.
class StringSink final : public PdfSink {
 public:
  explicit StringSink(std::size_t fail_after = std::string::npos) : fail_after_(fail_after) {}
  bool Take(std::string_view bytes) override;
  const std::string& bytes() const { return bytes_; }
  int takes_after_failure() const { return takes_after_failure_; }

 private:
  std::size_t fail_after_;
  std::string bytes_;
  bool failed_ = false;
  int takes_after_failure_ = 0;
};

// Writes to a file descriptor, every byte or false.
class DescriptorSink final : public PdfSink {
 public:
  explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
  bool Take(std::string_view bytes) override;

 private:
  int descriptor_;
};

}  // namespace tav::test
