// libcups opened at run time and its calls looked up, once.
#include "platform/linux/spooler/cups_library.h"

#include <optional>
#include <string>

#include "platform/shared_library.h"

namespace tav {
namespace {

// The calls, or what kept them from being loaded.
struct Loaded {
  std::optional<CupsLibrary> calls;
  std::string failure;
};

Loaded Load() {
  const std::string cannot = std::string(kCupsLibraryName) + " could not be loaded";
  SharedLibrary library(kCupsLibraryName);
  if (!library.Opened()) return {std::nullopt, cannot + " (" + library.OpenFailure() + ")"};
  CupsLibrary calls;
#define TAV_CUPS_LOOK_UP(name) library.LookUp(calls.name, #name);
  TAV_CUPS_CALLS(TAV_CUPS_LOOK_UP)
#undef TAV_CUPS_LOOK_UP
  if (const char* missing = library.FirstMissing()) return {std::nullopt, cannot + " (it has no " + missing + ")"};
  return {calls, ""};
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const CupsLibrary* LoadCupsLibrary() { return Library().calls ? &*Library().calls : nullptr; }

const std::string& CupsLibraryFailure() { return Library().failure; }

}  // namespace tav
