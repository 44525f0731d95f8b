// What a platform operation met, in the operating system's own terms.
//
// The platform never speaks of the program's error codes; the channel layer
// decides those from these conditions.
#pragma once

#include <cstdint>

namespace tav {

// Ok means the operation did what was asked; a write that took fewer bytes
// than given still returns Ok with the smaller count.
enum class Condition : std::uint8_t {
  Ok,
  FileNotFound,
  PathNotFound,
  TooManyOpenFiles,
  AccessDenied,
  SharingViolation,  // the extended error of an access denial: shared or locked
  DirectoryFull,     // a file could not be created: the directory has no free entry
  WriteProtected,
  UnitUnknown,       // the device or drive does not exist (any more)
  NotReady,          // printer off line or timed out; disk drive not ready
  OutOfPaper,
  WriteFault,
  ReadFault,
  UnknownMedia,
  InvalidHandle,     // the handle is not open (a standard stream the program was started without)
  NameTooLong,       // a name, or a part of a path, longer than the host takes
  GeneralFailure,    // any other device or disk failure
  ReaderGone,        // a write into a pipe whose reader has closed it (a pager quit, `| head` done)
  DiskFull,          // the disk took fewer bytes than given, where a write cannot give back a smaller count
  Interrupted,       // the break key ended a wait, or a read that had no end: no failure
};

// The condition's name, for test output and diagnostics.
const char* ConditionName(Condition condition);

}  // namespace tav
