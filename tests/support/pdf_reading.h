// What a reader's tools make of a listing's PDF: its text as pdftotext
// reads it back, beside the text of a listing's bytes set out the same way
// so that the two compare page by page and line by line; where the words
// of a sheet stand (pdftotext -bbox); where the links of a sheet lead
// (qpdf's JSON).
#pragma once

#include <string>
#include <vector>

#include "pdf/sheet_layout.h"
#include "platform/paper_settings.h"
#include "support/json_value.h"

namespace tav::test {

// DejaVu Sans Mono's measures.
constexpr FaceMetrics kDejaVuSansMono = {0.60205, 0.92822, 0.23584};

std::vector<std::string> Split(const std::string& text, const std::string& separator);

// The lines that hold something, without their trailing blanks and without
// the indentation they all share, as pdftotext -layout sets them out.
std::vector<std::string> InkedLines(const std::vector<std::string>& lines);

// The inked lines of each page of a listing's bytes (a printer port's or a
// file's: pages end at form feeds, lines at CR LF), as UTF-8.
std::vector<std::vector<std::string>> ListingPages(const std::string& listing);

// The inked lines of each page of the PDF in folder, read by pdftotext on
// the grid of the sheet's columns on that paper, so that every blank comes
// back; options go before the file (-f, -l). Empty when pdftotext fails.
std::vector<std::vector<std::string>> PdfTextPages(const std::string& folder, const std::string& file,
                                                   const PaperSize& paper, const std::vector<std::string>& options = {});

// The box that holds every word of a page as pdftotext -bbox reports them,
// in points from the sheet's top left corner, and how many words it holds.
struct TextBlock {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  int words = 0;
};
TextBlock TextBlockOf(const std::string& bbox_output);

// The sheets (counted from 1) that the links of a sheet lead to, from its
// top link down, as qpdf's JSON of the document has them; each annotation
// must be a link.
std::vector<int> LinksOf(const JsonValue& pdf, int sheet);

}  // namespace tav::test
