// What a reader's tools make of a listing's PDF.
#include "support/pdf_reading.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "job/listing_page.h"
#include "support/binary_run.h"
#include "text/code_page_437.h"

namespace tav::test {
namespace {

// Brings a listing's bytes and pdftotext's output to one form, pages of trimmed lines, so that a
// test can compare them directly. ListingPages and PdfTextPages both cut their text with Split and
// finish in InkedLines, which needs trailing blanks gone to recognise an empty line. TextBlockOf
// and LinksOf work apart from these, on word boxes in text and on JSON already parsed.
std::string TrimRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

// Gives one part more than there are separators, so "a\fb\f" cut at "\f" ends with an empty part.
// The separator must not be empty, as the search would then never advance.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> InkedLines(const std::vector<std::string>& lines) {
  std::vector<std::string> inked;
  // Larger than any real indent, so the first inked line sets it. Lines indented by 2 and 5 give
  // 2, and the second keeps 3 blanks.
  std::size_t indent = std::string::npos;
  for (const std::string& line : lines) {
    const std::string trimmed = TrimRight(line);
    if (trimmed.empty()) continue;
    inked.push_back(trimmed);
    indent = std::min(indent, trimmed.find_first_not_of(' '));
  }
  for (std::string& line : inked) line.erase(0, indent);
  return inked;
}

std::vector<std::vector<std::string>> ListingPages(const std::string& listing) {
  std::vector<std::vector<std::string>> pages;
  for (const std::string& page : Split(listing, "\f")) {
    std::vector<std::string> lines;
    for (const std::string& line : Split(page, "\r\n")) {
      std::string shown;
      // Split has already used up each CR LF, so a CR met here stands alone and shows nothing.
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
  arguments.insert(arguments.end(), {file, "-"});
  const ProgramRun run = RunProgram("pdftotext", arguments, folder, "");
  std::vector<std::vector<std::string>> pages;
  if (run.exit_status != 0) return pages;
  for (const std::string& page : Split(run.output, "\f")) pages.push_back(InkedLines(Split(page, "\n")));
  // Split returns at least one part, so there is always one to remove, even when the output is
  // empty.
  pages.pop_back();  // after the last page's form feed
  return pages;
}

// pdftotext -bbox gives each word as <word xMin="..." yMin="..." xMax="..."
// yMax="...">text</word>.
TextBlock TextBlockOf(const std::string& bbox_output) {
  // Starting at the far extremes lets the first word set left and top. Without words they keep
  // this huge value, so check words before using the box.
  constexpr double kFar = std::numeric_limits<double>::max();
  TextBlock block{kFar, kFar, 0, 0, 0};
  const auto value = [&](std::size_t word, const std::string& name) {
    const std::size_t at = bbox_output.find(name + "=\"", word);
    // Skips the name, the equals sign and the opening quote; stod then stops at the closing quote.
    return at == std::string::npos ? 0.0 : std::stod(bbox_output.substr(at + name.size() + 2));
  };
  for (std::size_t word = 0; (word = bbox_output.find("<word ", word)) != std::string::npos; ++word, ++block.words) {
    block.left = std::min(block.left, value(word, "xMin"));
    block.top = std::min(block.top, value(word, "yMin"));
    block.right = std::max(block.right, value(word, "xMax"));
    block.bottom = std::max(block.bottom, value(word, "yMax"));
  }
  return block;
}

std::vector<int> LinksOf(const JsonValue& pdf, int sheet) {
  std::map<std::string, int> sheet_of_object;
  for (const JsonValue& page : pdf["pages"].items()) {
    sheet_of_object[page["object"].string()] = static_cast<int>(page["pageposfrom1"].number());
  }
  const JsonValue& objects = pdf["qpdf"][1];
  // The pages array counts from 0, sheets from 1. An object's reference with "obj:" before it is
  // its key among the objects.
  const JsonValue& page = objects["obj:" + pdf["pages"][sheet - 1]["object"].string()]["value"];
  std::vector<std::pair<double, int>> links;  // each link's top, upwards from the sheet's foot, and its sheet
  for (const JsonValue& annotation : page["/Annots"].items()) {
    const JsonValue& link = objects["obj:" + annotation.string()]["value"];
    if (link["/Subtype"].string() != "/Link") return {};
    // Element 3 of the rectangle is its upper edge, and PDF heights grow upwards. Negated, tops of
    // 700 and 650 sort as -700 and -650, the higher link first. A destination that is no listed
    // page gives sheet 0.
    links.push_back({-link["/Rect"][3].number(), sheet_of_object[link["/Dest"][0].string()]});
  }
  std::sort(links.begin(), links.end());
  std::vector<int> sheets;
  for (const auto& [top, leads_to] : links) sheets.push_back(leads_to);
  return sheets;
}

}  // namespace tav::test
