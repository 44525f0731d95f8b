// What an open of a file-system name handed back, as a test looks at it:
// the regular file, or the device, or nothing when it is the other.
#pragma once

#include <variant>

#include "platform/file_system.h"

namespace tav::test {

template <typename Regular, typename Device>
Regular* RegularOf(const OpenedFile<Regular, Device>& opened) {
  auto* file = std::get_if<0>(&opened.file);
  return file != nullptr ? file->get() : nullptr;
}

template <typename Regular, typename Device>
Device* DeviceOf(const OpenedFile<Regular, Device>& opened) {
  auto* file = std::get_if<1>(&opened.file);
  return file != nullptr ? file->get() : nullptr;
}

// The file an open handed back, whichever kind it is.
inline InputFile* FileOf(const OpenedForReading& opened) {
  return std::visit([](const auto& file) -> InputFile* { return file.get(); }, opened.file);
}
inline OutputFile* FileOf(const OpenedForWriting& opened) {
  return std::visit([](const auto& file) -> OutputFile* { return file.get(); }, opened.file);
}

}  // namespace tav::test
