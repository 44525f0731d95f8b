// cairo and fontconfig opened with dlopen and their calls looked up with
// dlsym, once.
#include "pdf/cairo_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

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

Loaded Load() {
  // The libraries stay loaded until the program ends.
  void* cairo = dlopen(kCairoLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (cairo == nullptr) return {std::nullopt, CannotLoad(kCairoLibraryName, "libcairo2", dlerror())};
  void* fontconfig = dlopen(kFontconfigLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (fontconfig == nullptr) return {std::nullopt, CannotLoad(kFontconfigLibraryName, "libfontconfig1", dlerror())};
  CairoLibrary calls;
  const char* missing = nullptr;
  const char* missing_from = nullptr;
  const char* package = nullptr;
#define TAV_LOOK_UP(library, library_name, package_name, name)                \
  calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));     \
  if (calls.name == nullptr && missing == nullptr) {                           \
    missing = #name;                                                           \
    missing_from = library_name;                                               \
    package = package_name;                                                    \
  }
#define TAV_LOOK_UP_CAIRO(name) TAV_LOOK_UP(cairo, kCairoLibraryName, "libcairo2 1.16 or later", name)
#define TAV_LOOK_UP_FONTCONFIG(name) TAV_LOOK_UP(fontconfig, kFontconfigLibraryName, "libfontconfig1", name)
  TAV_CAIRO_CALLS(TAV_LOOK_UP_CAIRO)
  TAV_FONTCONFIG_CALLS(TAV_LOOK_UP_FONTCONFIG)
#undef TAV_LOOK_UP_FONTCONFIG
#undef TAV_LOOK_UP_CAIRO
#undef TAV_LOOK_UP
  if (missing != nullptr) {
    return {std::nullopt, CannotLoad(missing_from, package, std::string("it has no ") + missing)};
  }
  return {calls, ""};
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const CairoLibrary* LoadCairoLibrary() { return Library().calls ? &*Library().calls : nullptr; }

const std::string& CairoLibraryFailure() { return Library().failure; }

}  // namespace tav
