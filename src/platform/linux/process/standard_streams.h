// Standard input, output and error that the program was started without
// (a shell's <&- or >&-): each is held by a descriptor that can be neither
// read nor written, so that no file, folder or device the program opens
// later takes its number and receives the console's text, or is read as
// the answers. Used as a source or a destination, such a stream is a
// handle that is not open.
#pragma once

namespace tav {

// Holds every one of the three that is not open; the first thing a run does.
void HoldClosedStandardStreams();

}  // namespace tav
