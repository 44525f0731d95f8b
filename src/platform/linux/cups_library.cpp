// libcups opened with dlopen and its calls looked up with dlsym, once.
#include "platform/linux/cups_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>

namespace tav {
namespace {

void SayNotLoaded(const std::string& reason) {
  std::fprintf(stderr, "tavelorn: %s could not be loaded (%s): no CUPS queue can be printed on\n",
               kCupsLibraryName, reason.c_str());
}

std::optional<CupsLibrary> Load() {
  void* library = dlopen(kCupsLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    SayNotLoaded(dlerror());
    return std::nullopt;
  }
  CupsLibrary calls;
  const char* missing = nullptr;
#define TAV_CUPS_LOOK_UP(name)                                                  \
  calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));      \
  if (calls.name == nullptr && missing == nullptr) missing = #name;
  TAV_CUPS_CALLS(TAV_CUPS_LOOK_UP)
#undef TAV_CUPS_LOOK_UP
  if (missing != nullptr) {
    SayNotLoaded(std::string("it has no ") + missing);
    return std::nullopt;
  }
  return calls;  // the library stays loaded until the program ends
}

}  // namespace

const CupsLibrary* LoadCupsLibrary() {
  static const std::optional<CupsLibrary> calls = Load();
  return calls ? &*calls : nullptr;
}

}  // namespace tav
