// libcups, the print spooler's client library, opened at run time: the table
// of the calls the spooler client makes, looked up once, the first time a
// printer port needs a CUPS queue. The program is not linked to the library,
// so runs that never print on a queue never load it, nor the libraries it
// pulls in.
#pragma once

#include <cups/cups.h>

#include <string>

namespace tav {

// Every call of the library that the spooler client makes, once each.
#define TAV_CUPS_CALLS(CALL)                                                                           \
  CALL(cupsAddOption)                                                                                  \
  CALL(cupsDoRequest)                                                                                  \
  CALL(cupsEncodeOptions2)                                                                             \
  CALL(cupsEncryption)                                                                                 \
  CALL(cupsFinishDocument)                                                                             \
  CALL(cupsFreeDests)                                                                                  \
  CALL(cupsFreeOptions)                                                                                \
  CALL(cupsGetDest)                                                                                    \
  CALL(cupsGetDests2)                                                                                  \
  CALL(cupsLastError)                                                                                  \
  CALL(cupsServer)                                                                                     \
  CALL(cupsSetPasswordCB2)                                                                             \
  CALL(cupsStartDocument)                                                                              \
  CALL(cupsUser)                                                                                       \
  CALL(cupsWriteRequestData)                                                                           \
  CALL(httpAssembleURIf)                                                                               \
  CALL(httpClearFields)                                                                                \
  CALL(httpClose)                                                                                      \
  CALL(httpConnect2)                                                                                   \
  CALL(httpFlushWrite)                                                                                 \
  CALL(httpGetFd)                                                                                      \
  CALL(httpPost)                                                                                       \
  CALL(httpSetField)                                                                                   \
  CALL(httpSetLength)                                                                                  \
  CALL(httpSetTimeout)                                                                                 \
  CALL(ippAddInteger)                                                                                  \
  CALL(ippAddString)                                                                                   \
  CALL(ippAddStrings)                                                                                  \
  CALL(ippDelete)                                                                                      \
  CALL(ippFindAttribute)                                                                               \
  CALL(ippGetBoolean)                                                                                  \
  CALL(ippGetCount)                                                                                    \
  CALL(ippGetInteger)                                                                                  \
  CALL(ippGetString)                                                                                   \
  CALL(ippLength)                                                                                      \
  CALL(ippNewRequest)                                                                                  \
  CALL(ippPort)                                                                                        \
  CALL(ippWrite)                                                                                       \
  CALL(pwgMediaForPWG)

// The calls under the library's own names, typed as its header declares them.
struct CupsLibrary {
#define TAV_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  TAV_CUPS_CALLS(TAV_CUPS_MEMBER)
#undef TAV_CUPS_MEMBER
};

// The library's soname: the one its header is for.
constexpr const char* kCupsLibraryName = "libcups.so.2";

// The table, loaded on first use; nullptr when the library cannot be loaded
// or lacks a call, and CupsLibraryFailure then says why.
const CupsLibrary* LoadCupsLibrary();
const std::string& CupsLibraryFailure();

}  // namespace tav
