// The system's paper settings as Debian's tools find them: the PAPERSIZE
// variable, the paper file (PAPERCONF names it, else /etc/papersize) and
// LC_PAPER of the user's locale (LC_ALL, LC_PAPER, LANG).
#pragma once

#include "platform/paper_settings.h"

namespace tav {

// Read afresh on each call; the process's own locale is left as it is.
PaperSettings ReadPaperSettings();

}  // namespace tav
