// libcups opened with dlopen and its calls looked up with dlsym, once.
#include "platform/linux/spooler/cups_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

namespace tav {
namespace {

// The calls, or what kept them from being loaded.
struct Loaded {
  std::optional<CupsLibrary> calls;
  std::string failure;
};

Loaded Load() {
  const std::string cannot = std::string(kCupsLibraryName) + " could not be loaded";
  void* library = dlopen(kCupsLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return {std::nullopt, cannot + " (" + dlerror() + ")"};
  CupsLibrary calls;
  const char* missing = nullptr;
#define TAV_CUPS_LOOK_UP(name)                                             \
  calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (calls.name == nullptr && missing == nullptr) missing = #name;
  TAV_CUPS_CALLS(TAV_CUPS_LOOK_UP)
#undef TAV_CUPS_LOOK_UP
  if (missing != nullptr) return {std::nullopt, cannot + " (it has no " + missing + ")"};
  return {calls, ""};  // the library stays loaded until the program ends
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const CupsLibrary* LoadCupsLibrary() { return Library().calls ? &*Library().calls : nullptr; }

const std::string& CupsLibraryFailure() { return Library().failure; }

}  // namespace tav
