// cairo and fontconfig opened at run time and their calls looked up, once.
#include "pdf/cairo_library.h"

#include <optional>
#include <string>

#include "platform/shared_library.h"

namespace tav {
namespace {

// The calls, or what kept them from being loaded.
struct Loaded {
  std::optional<CairoLibrary> calls;
  std::string failure;
};

std::string CannotLoad(const char* library, const char* package, const std::string& why) {
  return std::string(library) + " could not be loaded (" + why + "); Debian: " + package;
}

// The first call a library lacks, as a failure that names the package that
// brings a library with it.
std::string Lacking(const char* library, const char* package, const char* missing) {
  return CannotLoad(library, package, std::string("it has no ") + missing);
}

Loaded Load() {
  SharedLibrary cairo(kCairoLibraryName);
  if (!cairo.Opened()) return {std::nullopt, CannotLoad(kCairoLibraryName, "libcairo2", cairo.OpenFailure())};
  SharedLibrary fontconfig(kFontconfigLibraryName);
  if (!fontconfig.Opened()) {
    return {std::nullopt, CannotLoad(kFontconfigLibraryName, "libfontconfig1", fontconfig.OpenFailure())};
  }
  CairoLibrary calls;
#define TAV_LOOK_UP_CAIRO(name) cairo.LookUp(calls.name, #name);
#define TAV_LOOK_UP_FONTCONFIG(name) fontconfig.LookUp(calls.name, #name);
  TAV_CAIRO_CALLS(TAV_LOOK_UP_CAIRO)
  TAV_FONTCONFIG_CALLS(TAV_LOOK_UP_FONTCONFIG)
#undef TAV_LOOK_UP_FONTCONFIG
#undef TAV_LOOK_UP_CAIRO
  if (const char* missing = cairo.FirstMissing()) {
    return {std::nullopt, Lacking(kCairoLibraryName, "libcairo2 1.16 or later", missing)};
  }
  if (const char* missing = fontconfig.FirstMissing()) {
    return {std::nullopt, Lacking(kFontconfigLibraryName, "libfontconfig1", missing)};
  }
  return {calls, ""};  // the libraries stay loaded until the program ends
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const CairoLibrary* LoadCairoLibrary() { return Library().calls ? &*Library().calls : nullptr; }

const std::string& CairoLibraryFailure() { return Library().failure; }

}  // namespace tav
