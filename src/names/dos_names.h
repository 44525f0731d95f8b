// The DOS name rules, which the channels and the Linux side both follow: a
// name as DOS holds it (the 8.3 fold, the characters it refuses, the
// reserved device names), a path as DOS normalises it, and a host name in
// its DOS form. Each rule is one call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Both separate the components of a DOS path.
constexpr std::string_view kDosPathSeparators = "\\/";

// Whether DOS refuses the character in a name: a code below 32, one of
// "+,:;<=>[]| and the wildcards * and ?.
bool IsForbiddenInDosName(char c);

// Folds one path component, already upper case, to its 8.3 form: a name part
// longer than 8 characters gets a '.' before its ninth character, so that the
// surplus becomes the extension, and an extension keeps its first 3
// characters. A point with nothing after it only says that there is no
// extension, and is dropped: "NOEXT." is "NOEXT". Returns false for a
// component DOS cannot hold: a second point (also one after the point that
// folding put in), or a point at its start. "." and ".." are not components
// here; the path's rule resolves them.
bool FoldComponent(std::string_view component, std::string& folded);

// Whether a host name, upper-cased and folded to 8.3, is the DOS name (upper
// case and folded): compared in place, a character at a time, so that the
// entries of a large folder are told apart at their first characters.
bool FoldsTo(std::string_view host_name, std::string_view dos_name);

// The DOS form of one host name: upper case and folded to 8.3; a name that
// DOS cannot hold is only upper-cased.
std::string DosFormOfHostName(std::string_view host_name);

// The DOS form of an absolute host directory: "/home/ann" gives "HOME\ANN",
// "/" gives "".
std::string DosFormOfHostDirectory(std::string_view host_directory);
// The folders of that DOS form, as a DOS path of the directory holds them
// (a '\' in a host name separates folders there too).
std::vector<std::string> DosFoldersOfHostDirectory(std::string_view host_directory);

// The non-empty components of a path, split at any of the separators.
std::vector<std::string> SplitComponents(std::string_view path, std::string_view separators);

// Whether the last component of a DOS path (before any extension) is one of
// the reserved device names CON, PRN, AUX, NUL, LPT1 to LPT3, COM1 to COM4,
// in any letter case. Gives the bare device name, upper case, through device.
bool ReservedDeviceName(std::string_view dos_path, std::string& device);

// A name as typed, with its drive told apart: the drive it names ("C:"
// before it), else the current drive; the rest of it; and whether that rest
// starts from the drive's current directory.
struct TypedDosPath {
  char drive;
  std::string_view rest;
  bool relative;
};
TypedDosPath SplitDrive(std::string_view typed, char current_drive);

// The one canonical path of a file: "C:\WORK\PROG.BAS"; the last component
// as typed, less a point that ends it (a name with no extension), and the
// folders of the path that came from the typed name, as typed.
struct DosPath {
  std::string path;
  std::string typed_name;
  std::vector<std::string> typed_folders;
};

// The full path that is opened and compared: the drive, the current
// directory (in DOS form, components separated by '\') for a relative name,
// components upper case and folded to 8.3, "." and ".." resolved. Nothing
// for a bad name: a forbidden character, a wildcard, a component DOS cannot
// hold, a climb above the root, or a path longer than 129 characters, the
// current directory counted at most 64 characters long, the most a DOS
// current directory could have.
std::optional<DosPath> NormalizeDosPath(const TypedDosPath& typed, std::string_view current_directory);

// The DOS path of a host path as given, so that two names of one host path
// compare equal: the drive and, for a relative path, the current directory,
// then the host path's parts as given ("." left out, ".." kept, as the host
// walks it). Its typed name is the last part.
DosPath DosPathOfHostPath(char drive, std::string_view current_directory, std::string_view host_path);

}  // namespace tav
