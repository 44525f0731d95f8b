// The sheets drawn with cairo, in the face DejaVu Sans Mono.
#include "pdf/cairo_painter.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "pdf/cairo_library.h"
#include "pdf/sheet_layout.h"
#include "text/code_page_437.h"

namespace tav {
namespace {

// Draws sheets of PC characters as PDF pages through cairo and gives the document to a sink in
// blocks. OpenCairoPainter builds the painter and runs Open, which must succeed before Paint is
// called for a sheet; Finish comes last. cairo hands its output back through WriteOut into
// buffer_, which goes to the sink when it reaches a block and once more in Finish. The flags
// sink_failed_ and finished_ stop that flow, and StateAfter turns a sink failure or cairo's status
// into the state the caller gets.
constexpr const char* kFaceName = "DejaVu Sans Mono";
constexpr const char* kFacePackage = "fonts-dejavu-core";
// The sink gets the document in blocks of this size, as cairo makes it in
// pieces of a few bytes.
constexpr std::size_t kBlockSize = 64 * 1024;
// The face is measured at this size, large enough that the measures are
// exact in the face's own units.
constexpr double kMeasuringSize = 1000;

bool HasFamily(const CairoLibrary& cairo, FcPattern* pattern, std::string_view family) {
  FcChar8* name = nullptr;
  // A pattern can hold several family names, so the index climbs until fontconfig has no more. The
  // name belongs to the pattern and is not freed here.
  for (int index = 0; cairo.FcPatternGetString(pattern, FC_FAMILY, index, &name) == FcResultMatch; ++index) {
    if (family == reinterpret_cast<const char*>(name)) return true;
  }
  return false;
}

// The face as fontconfig finds it; nullptr when it finds another in its
// place.
FcPattern* FindFace(const CairoLibrary& cairo) {
  FcPattern* wanted = cairo.FcNameParse(reinterpret_cast<const FcChar8*>(kFaceName));
  if (wanted == nullptr) return nullptr;
  // FcFontMatch needs a pattern that has been through both substitutions: the configuration's
  // rules first, then defaults for what is still unset.
  cairo.FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  cairo.FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* found = cairo.FcFontMatch(nullptr, wanted, &result);
  cairo.FcPatternDestroy(wanted);
  // fontconfig answers with its closest font when the wanted one is absent, so a match that is not
  // null proves nothing until its family is compared.
  if (found != nullptr && !HasFamily(cairo, found, kFaceName)) {
    cairo.FcPatternDestroy(found);
    found = nullptr;
  }
  return found;
}

// std::to_chars ignores the locale, so the decimal mark is a point everywhere, as cairo's tag
// attributes need. 56.7 gives "56.70".
std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

// Where a link or a bookmark leads: the top of the sheet.
std::string Destination(int sheet) { return "page=" + std::to_string(sheet) + " pos=[0 0]"; }

class CairoPainter final : public SheetPainter {
 public:
  // The library table and the sink are held by reference and must outlive the painter. Fonts,
  // surface and context are made only in Open.
  CairoPainter(const CairoLibrary& cairo, PdfSink& sink, const std::string& creator)
      : cairo_(cairo), sink_(sink), creator_(creator) {
    buffer_.reserve(kBlockSize);
  }
  ~CairoPainter() override;

  // What is missing, or empty when the painter is ready.
  std::string Open(const PaperSize& paper, const PrintSheet& sheet);

  PdfState Paint(const SheetImage& sheet, const std::string& header, const std::vector<SheetLink>& links) override;
  PdfState Finish(const std::vector<OutlineEntry>& outline, const std::string& title) override;
  const std::string& Failure() const override { return failure_; }

 private:
  static cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length);
  bool Pass(std::string_view bytes);
  cairo_scaled_font_t* ScaledFont(double size);
  FaceMetrics Measure();
  bool LearnGlyphs();
  void PaintRow(int row, const std::string& codes);
  void PaintLink(const SheetLink& link);
  void PaintHeader(const std::string& header);
  void AddOutline(int parent, const std::vector<OutlineEntry>& entries);
  PdfState StateAfter(cairo_status_t status);

  const CairoLibrary& cairo_;
  PdfSink& sink_;
  std::string creator_;
  std::string buffer_;         // what cairo wrote since the last block went out
  bool sink_failed_ = false;   // the sink gets nothing more
  bool finished_ = false;      // whatever cairo writes from now on goes nowhere
  std::string failure_;

  // The painter owns these objects, which Open makes in this order. They stay null until then, so
  // the destructor can clean up after an Open that stopped halfway.
  FcPattern* pattern_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
  cairo_scaled_font_t* body_ = nullptr;
  cairo_scaled_font_t* header_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  SheetLayout layout_;
  // The face's glyph index for each PC code, filled once by LearnGlyphs so that PaintRow needs no
  // lookup in the font.
  std::array<unsigned long, 256> glyph_of_code_{};

  // Scratch for one row.
  std::string text_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
};

CairoPainter::~CairoPainter() {
  // Dropped without Finish: whatever cairo still writes goes nowhere.
  finished_ = true;
  if (context_ != nullptr) cairo_.cairo_destroy(context_);
  // Destroying the surface also finishes it, which can call WriteOut on this object; finished_
  // makes that call return before it touches the buffer or the sink.
  if (surface_ != nullptr) cairo_.cairo_surface_destroy(surface_);
  if (header_ != nullptr) cairo_.cairo_scaled_font_destroy(header_);
  if (body_ != nullptr) cairo_.cairo_scaled_font_destroy(body_);
  if (face_ != nullptr) cairo_.cairo_font_face_destroy(face_);
  if (pattern_ != nullptr) cairo_.FcPatternDestroy(pattern_);
}

// Each step needs the one before: the measures give the layout, the layout gives the font sizes,
// and the body font gives the glyphs. A failure returns at once and leaves what was made to the
// destructor.
std::string CairoPainter::Open(const PaperSize& paper, const PrintSheet& sheet) {
  const std::string face_missing = std::string("the font ") + kFaceName + " was not found; Debian: " + kFacePackage;
  pattern_ = FindFace(cairo_);
  if (pattern_ == nullptr) return face_missing;
  face_ = cairo_.cairo_ft_font_face_create_for_pattern(pattern_);
  // cairo returns an error object instead of null, so a failure shows only in the status.
  if (cairo_.cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS) return face_missing;
  const FaceMetrics metrics = Measure();
  // Measure leaves the advance at 0 when the digit did not become exactly one glyph, so this also
  // catches a failed measurement.
  if (metrics.advance <= 0 || metrics.ascent + metrics.descent <= 0) return face_missing;
  layout_ = LayOutSheet(paper, sheet, metrics);
  body_ = ScaledFont(layout_.font_size);
  header_ = ScaledFont(layout_.header_size);
  if (cairo_.cairo_scaled_font_status(body_) != CAIRO_STATUS_SUCCESS ||
      cairo_.cairo_scaled_font_status(header_) != CAIRO_STATUS_SUCCESS) {
    return face_missing;
  }
  if (!LearnGlyphs()) {
    return std::string("the font found for ") + kFaceName + " lacks PC characters; Debian: " + kFacePackage;
  }
  // The surface keeps the raw pointer to this painter for WriteOut, so the object must stay at its
  // address from here on. OpenCairoPainter holds it in a unique_ptr, whose moves leave it in
  // place.
  surface_ = cairo_.cairo_pdf_surface_create_for_stream(&CairoPainter::WriteOut, this, paper.width, paper.height);
  context_ = cairo_.cairo_create(surface_);
  // A context made on a failed surface takes over its error, so one check covers both calls.
  if (cairo_.cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
    return std::string("cairo could not make a PDF: ") + cairo_.cairo_status_to_string(cairo_.cairo_status(context_));
  }
  cairo_.cairo_set_scaled_font(context_, body_);
  return {};
}

// The caller owns the font returned. Its matrix is a plain scale and the device matrix is the
// identity, so extents come back in the same units as the size.
cairo_scaled_font_t* CairoPainter::ScaledFont(double size) {
  const cairo_matrix_t font_matrix = {size, 0, 0, size, 0, 0};
  const cairo_matrix_t identity = {1, 0, 0, 1, 0, 0};
  cairo_font_options_t* options = cairo_.cairo_font_options_create();
  // The outlines as drawn, not as fitted to a screen's pixels.
  cairo_.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* font = cairo_.cairo_scaled_font_create(face_, &font_matrix, &identity, options);
  cairo_.cairo_font_options_destroy(options);
  return font;
}

// Dividing by the measuring size gives measures for a font of size 1: an advance of 600 at size
// 1000 becomes 0.6. One digit can stand for all characters because the face is monospaced.
FaceMetrics CairoPainter::Measure() {
  cairo_scaled_font_t* font = ScaledFont(kMeasuringSize);
  cairo_font_extents_t extents{};
  cairo_.cairo_scaled_font_extents(font, &extents);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_extents_t zero{};
  if (cairo_.cairo_scaled_font_text_to_glyphs(font, 0, 0, "0", 1, &glyphs, &count, nullptr, nullptr, nullptr) ==
          CAIRO_STATUS_SUCCESS &&
      count == 1) {
    cairo_.cairo_scaled_font_glyph_extents(font, glyphs, 1, &zero);
  }
  // cairo_glyph_free accepts null, so this also holds after a failed conversion.
  cairo_.cairo_glyph_free(glyphs);
  cairo_.cairo_scaled_font_destroy(font);
  return {zero.x_advance / kMeasuringSize, extents.ascent / kMeasuringSize, extents.descent / kMeasuringSize};
}

// Needs body_ to be made already. It stops at the first code without a glyph, so true means that
// all 256 entries are filled and PaintRow may index them with any byte.
bool CairoPainter::LearnGlyphs() {
  for (int code = 0; code < 256; ++code) {
    const std::string_view utf8 = Cp437Glyph(static_cast<unsigned char>(code));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = cairo_.cairo_scaled_font_text_to_glyphs(
        body_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr, nullptr, nullptr);
    // Index 0 is the face's sign for a missing glyph, which cairo returns with success. A count
    // other than 1 would not fit the one cell that a code takes.
    const bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
    if (found) glyph_of_code_[code] = glyphs[0].index;
    cairo_.cairo_glyph_free(glyphs);
    if (!found) return false;
  }
  return true;
}

PdfState CairoPainter::Paint(const SheetImage& sheet, const std::string& header,
                             const std::vector<SheetLink>& links) {
  for (std::size_t row = 0; row < sheet.rows.size(); ++row) PaintRow(static_cast<int>(row), sheet.rows[row].codes);
  for (const SheetLink& link : links) PaintLink(link);
  if (!header.empty()) PaintHeader(header);
  cairo_.cairo_show_page(context_);
  // cairo keeps an error in the context and ignores the drawing calls after it, so one check at
  // the end covers the whole sheet.
  return StateAfter(cairo_.cairo_status(context_));
}

// The row's characters from its first to its last that is not blank, in
// one run, each glyph at its column and each with its own character for the
// text. The blanks between stay in the run, which cairo then writes as one
// string of glyphs at their own advance.
void CairoPainter::PaintRow(int row, const std::string& codes) {
  // The length 2 keeps the zero code in the set; a view made from the literal alone would end
  // before it.
  constexpr std::string_view kBlanks(" \0", 2);
  // For two blanks, "AB", a blank, "C" and a blank, first is 2 and last is 5. Four glyphs are
  // drawn, the A at left plus two column widths.
  const std::size_t first = codes.find_first_not_of(kBlanks);
  if (first == std::string::npos) return;
  const std::size_t last = codes.find_last_not_of(kBlanks);
  text_.clear();
  glyphs_.clear();
  clusters_.clear();
  const double baseline = layout_.Baseline(row);
  for (std::size_t column = first; column <= last; ++column) {
    const auto code = static_cast<unsigned char>(codes[column]);
    const std::string_view utf8 = Cp437Glyph(code);
    text_ += utf8;
    glyphs_.push_back({glyph_of_code_[code], layout_.left + static_cast<double>(column) * layout_.column_width,
                       baseline});
    // Ties one character's bytes to one glyph, such as {3, 1} for a character of three UTF-8
    // bytes. The byte counts must add up to the size of text_, or cairo refuses the whole run.
    clusters_.push_back({static_cast<int>(utf8.size()), 1});
  }
  cairo_.cairo_show_text_glyphs(context_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                                static_cast<int>(glyphs_.size()), clusters_.data(),
                                static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
}

// The link stands in a structure element of its own: without one, cairo
// leaves out an object that the link's entry names.
void CairoPainter::PaintLink(const SheetLink& link) {
  // The rectangle is x, y, width and height, with y counted down from the top of the sheet and
  // rows from 0. With top 40 and a pitch of 10, row 3 starts at 70.00.
  const std::string area = "rect=[" + Number(layout_.left) + " " + Number(layout_.top + link.row * layout_.row_pitch) +
                           " " + Number(layout_.block_width) + " " + Number(layout_.row_pitch) + "] ";
  cairo_.cairo_tag_begin(context_, "P", "");
  cairo_.cairo_tag_begin(context_, CAIRO_TAG_LINK, (area + Destination(link.sheet)).c_str());
  cairo_.cairo_tag_end(context_, CAIRO_TAG_LINK);
  cairo_.cairo_tag_end(context_, "P");
}

void CairoPainter::PaintHeader(const std::string& header) {
  cairo_.cairo_set_scaled_font(context_, header_);
  cairo_.cairo_move_to(context_, layout_.left, layout_.header_baseline);
  cairo_.cairo_show_text(context_, header.c_str());
  // Without this, the rows of the next sheet would be drawn at the header's size.
  cairo_.cairo_set_scaled_font(context_, body_);
}

PdfState CairoPainter::Finish(const std::vector<OutlineEntry>& outline, const std::string& title) {
  AddOutline(CAIRO_PDF_OUTLINE_ROOT, outline);
  if (!title.empty()) cairo_.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator_.c_str());
  cairo_.cairo_destroy(context_);
  context_ = nullptr;
  // Finishing writes the rest of the document through WriteOut, so finished_ may be set only
  // afterwards. The outline and metadata must be in place before, as a finished surface takes no
  // more.
  cairo_.cairo_surface_finish(surface_);
  const PdfState state = StateAfter(cairo_.cairo_surface_status(surface_));
  finished_ = true;
  if (state != PdfState::Ok) return state;
  // WriteOut empties the buffer whenever it reaches a block, so what is left here is less than
  // one.
  return Pass(buffer_) ? PdfState::Ok : PdfState::SinkFailed;
}

// Goes depth first, because cairo gives the id that the children need only when their parent is
// added. Entries with children start unfolded.
void CairoPainter::AddOutline(int parent, const std::vector<OutlineEntry>& entries) {
  for (const OutlineEntry& entry : entries) {
    const auto flags = entry.entries.empty() ? cairo_pdf_outline_flags_t{} : CAIRO_PDF_OUTLINE_FLAG_OPEN;
    const int id = cairo_.cairo_pdf_surface_add_outline(surface_, parent, entry.title.c_str(),
                                                        Destination(entry.sheet).c_str(), flags);
    AddOutline(id, entry.entries);
  }
}

PdfState CairoPainter::StateAfter(cairo_status_t status) {
  // The sink is asked about first: its failure also puts cairo into a write error, which would
  // otherwise be reported as a failure of the renderer.
  if (sink_failed_) return PdfState::SinkFailed;
  if (status == CAIRO_STATUS_SUCCESS) return PdfState::Ok;
  failure_ = std::string("cairo could not make the PDF: ") + cairo_.cairo_status_to_string(status);
  return PdfState::RendererFailed;
}

cairo_status_t CairoPainter::WriteOut(void* closure, const unsigned char* data, unsigned int length) {
  auto& painter = *static_cast<CairoPainter*>(closure);
  if (painter.finished_ || painter.sink_failed_) return CAIRO_STATUS_WRITE_ERROR;
  // The piece is appended whole, so a block may exceed kBlockSize: 65,000 bytes held and 1,000
  // more go out as 66,000.
  painter.buffer_.append(reinterpret_cast<const char*>(data), length);
  if (painter.buffer_.size() < kBlockSize) return CAIRO_STATUS_SUCCESS;
  const bool passed = painter.Pass(painter.buffer_);
  painter.buffer_.clear();
  return passed ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool CairoPainter::Pass(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (!sink_.Take(bytes)) sink_failed_ = true;
  return !sink_failed_;
}

}  // namespace

std::unique_ptr<SheetPainter> OpenCairoPainter(PdfSink& sink, const PaperSize& paper, const PrintSheet& sheet,
                                               const std::string& creator, std::string& missing) {
  const CairoLibrary* cairo = LoadCairoLibrary();
  if (cairo == nullptr) {
    missing = CairoLibraryFailure();
    return nullptr;
  }
  auto painter = std::make_unique<CairoPainter>(*cairo, sink, creator);
  missing = painter->Open(paper, sheet);
  // Dropping the painter here releases whatever Open had made before it failed.
  if (!missing.empty()) return nullptr;
  return painter;
}

}  // namespace tav
