// Opening a file-system name or a standard stream: a disk file, or a system
// device in raw mode when the file system reports a character device.
#pragma once

#include <memory>

#include "channels/name_kinds.h"

namespace tav {

// An answer at a prompt: normalised to its DOS path, with the errors of
// NormalizePath.
void ResolveDosName(Opening& opening);
// A word of the command line: the host path it spells; a destination whose
// last part is a folder's cannot be written.
void ResolveHostPath(Opening& opening);
// The resolved name as a disk file or a system device; a second name of a
// file already open (the same path, or a link) is refused as the same path
// would be.
std::unique_ptr<Channel> OpenFileSystemName(const Opening& opening);
// A file-system name written with a document's bytes as they are: a disk
// file as OpenFileSystemName opens it, or a device that keeps its bytes 26.
std::unique_ptr<Channel> OpenDocumentFile(const Opening& opening);
// Standard input is read as CON is; standard output is written as a new
// disk file is, whatever it is, so that it gets the very bytes a listing
// file would: gathered in blocks, its bytes 26 kept.
std::unique_ptr<Channel> OpenStandardStream(const Opening& opening);

}  // namespace tav
