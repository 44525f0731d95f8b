// The text of a listing's PDF, and of its bytes, page by page.
#include "support/pdf_text.h"

#include <algorithm>

#include "job/listing_page.h"
#include "support/binary_run.h"
#include "text/code_page_437.h"

namespace tav::test {
namespace {

// Reduces a listing's bytes and the text pdftotext extracts from its PDF to comparable pages of
// lines. Split cuts pages first and then lines, and InkedLines drops empty lines and the shared
// indent on each page by itself. Only PdfTextPages runs an outside program; the other functions
// work on the strings they are given.
std::string TrimRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Each search resumes after the separator just found, so two in a row yield an empty part
  // between them.
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> InkedLines(const std::vector<std::string>& lines) {
  std::vector<std::string> inked;
  std::size_t indent = std::string::npos;
  for (const std::string& line : lines) {
    const std::string trimmed = TrimRight(line);
    if (trimmed.empty()) continue;
    inked.push_back(trimmed);
    indent = std::min(indent, trimmed.find_first_not_of(' '));
  }
  // Every line kept has at least indent blanks in front, so only blanks go. With no lines kept,
  // indent is still npos but the loop does not run.
  for (std::string& line : inked) line.erase(0, indent);
  return inked;
}

std::vector<std::vector<std::string>> ListingPages(const std::string& listing) {
  std::vector<std::vector<std::string>> pages;
  for (const std::string& page : Split(listing, "\f")) {
    std::vector<std::string> lines;
    for (const std::string& line : Split(page, "\r\n")) {
      std::string shown;
      // Each byte becomes its UTF-8 glyph, so that the lines match pdftotext's output; a stray CR
      // adds nothing.
      for (const char code : line) shown += code == '\r' ? std::string_view() : Cp437Glyph(code);
      lines.push_back(shown);
    }
    pages.push_back(InkedLines(lines));
  }
  return pages;
}

std::vector<std::vector<std::string>> PdfTextPages(const std::string& folder, const std::string& file,
                                                   const PaperSize& paper, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"-layout", "-fixed",
                                        std::to_string(LayOutSheet(paper, kListingSheet, kDejaVuSansMono).column_width)};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // The final "-" sends the text to standard output, where run.output picks it up.
  arguments.insert(arguments.end(), {file, "-"});
  const ProgramRun run = RunProgram("pdftotext", arguments, folder, "");
  std::vector<std::vector<std::string>> pages;
  if (run.exit_status != 0) return pages;
  for (const std::string& page : Split(run.output, "\f")) pages.push_back(InkedLines(Split(page, "\n")));
  // The form feed that ends the last page leaves an empty part behind it, which would otherwise
  // count as a page.
  pages.pop_back();  // after the last page's form feed
  return pages;
}

}  // namespace tav::test
