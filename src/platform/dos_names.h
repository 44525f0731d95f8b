// DOS file-name rules shared by path normalisation and host lookup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Folds one path component, already upper case, to its 8.3 form: a name part
// longer than 8 characters gets a '.' before its ninth character, so that the
// surplus becomes the extension, and an extension keeps its first 3
// characters. A point with nothing after it only says that there is no
// extension, and is dropped: "NOEXT." is "NOEXT". Returns false for a
// component DOS cannot hold: a second point (also one after the point that
// folding put in), or a point at its start. "." and ".." are not components
// here; the caller resolves them.
bool FoldComponent(std::string_view component, std::string& folded);

// Whether a host name, upper-cased and folded to 8.3, is the DOS name (upper
// case and folded): compared in place, a character at a time, so that the
// entries of a large folder are told apart at their first characters.
bool FoldsTo(std::string_view host_name, std::string_view dos_name);

// Whether two texts are equal but for the letter case of a to z.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether DOS refuses the character in a name: a code below 32, one of
// "+,:;<=>[]| and the wildcards * and ?.
bool IsForbiddenInDosName(char c);

// Both separate the components of a DOS path.
constexpr std::string_view kDosPathSeparators = "\\/";

// The non-empty components of a path, split at any of the separators.
std::vector<std::string> SplitComponents(std::string_view path, std::string_view separators);

// Raises a to z to A to Z and leaves every other byte as it is.
std::string UpperCaseAscii(std::string_view text);
// Lowers A to Z to a to z and leaves every other byte as it is.
std::string LowerCaseAscii(std::string_view text);

// Whether the last component of a DOS path (before any extension) is one of
// the reserved device names CON, PRN, AUX, NUL, LPT1 to LPT3, COM1 to COM4,
// in any letter case. Gives the bare device name, upper case, through device.
bool ReservedDeviceName(std::string_view dos_path, std::string& device);

}  // namespace tav
