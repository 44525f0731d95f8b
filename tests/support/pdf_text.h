// The text of a listing's PDF as pdftotext reads it back, and the text of
// a listing's bytes set out the same way, so that the two compare page by
// page and line by line.
#pragma once

#include <string>
#include <vector>

#include "pdf/sheet_layout.h"
#include "platform/paper_settings.h"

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

}  // namespace tav::test
