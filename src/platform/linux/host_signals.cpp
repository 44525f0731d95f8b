// The host's signals as the program takes them.
#include "platform/linux/host_signals.h"

#include <csignal>

#include "platform/linux/break_signal.h"

namespace tav {

void TakeHostSignals() {
  InstallBreakHandler();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tav
