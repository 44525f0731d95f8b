// cairo and fontconfig opened at run time: the table of the calls that the
// sheets are drawn with, looked up once, the first time a PDF is made. The
// program is not linked to either library, so runs that make no PDF never
// load them, nor the libraries they pull in.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>

namespace tav {

// Every call of cairo that the painter makes, once each.
#define TAV_CAIRO_CALLS(CALL)            \
  CALL(cairo_create)                     \
  CALL(cairo_destroy)                    \
  CALL(cairo_font_face_destroy)          \
  CALL(cairo_font_face_status)           \
  CALL(cairo_font_options_create)        \
  CALL(cairo_font_options_destroy)       \
  CALL(cairo_font_options_set_hint_metrics) \
  CALL(cairo_font_options_set_hint_style) \
  CALL(cairo_ft_font_face_create_for_pattern) \
  CALL(cairo_glyph_free)                 \
  CALL(cairo_move_to)                    \
  CALL(cairo_pdf_surface_add_outline)    \
  CALL(cairo_pdf_surface_create_for_stream) \
  CALL(cairo_pdf_surface_set_metadata)   \
  CALL(cairo_scaled_font_create)         \
  CALL(cairo_scaled_font_destroy)        \
  CALL(cairo_scaled_font_extents)        \
  CALL(cairo_scaled_font_glyph_extents)  \
  CALL(cairo_scaled_font_status)         \
  CALL(cairo_scaled_font_text_to_glyphs) \
  CALL(cairo_set_scaled_font)            \
  CALL(cairo_show_page)                  \
  CALL(cairo_show_text)                  \
  CALL(cairo_show_text_glyphs)           \
  CALL(cairo_status)                     \
  CALL(cairo_status_to_string)           \
  CALL(cairo_surface_destroy)            \
  CALL(cairo_surface_finish)             \
  CALL(cairo_surface_status)             \
  CALL(cairo_tag_begin)                  \
  CALL(cairo_tag_end)

// Every call of fontconfig that finding the face makes.
#define TAV_FONTCONFIG_CALLS(CALL) \
  CALL(FcConfigSubstitute)         \
  CALL(FcDefaultSubstitute)        \
  CALL(FcFontMatch)                \
  CALL(FcNameParse)                \
  CALL(FcPatternDestroy)           \
  CALL(FcPatternGetString)

// The calls under the libraries' own names, typed as their headers declare
// them.
struct CairoLibrary {
#define TAV_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  TAV_CAIRO_CALLS(TAV_CAIRO_MEMBER)
  TAV_FONTCONFIG_CALLS(TAV_CAIRO_MEMBER)
#undef TAV_CAIRO_MEMBER
};

// The sonames: the ones the headers are for.
constexpr const char* kCairoLibraryName = "libcairo.so.2";
constexpr const char* kFontconfigLibraryName = "libfontconfig.so.1";

// The table, loaded on first use; nullptr when a library cannot be loaded
// or lacks a call, and CairoLibraryFailure then says which, and the Debian
// package that brings it.
const CairoLibrary* LoadCairoLibrary();
const std::string& CairoLibraryFailure();

}  // namespace tav
