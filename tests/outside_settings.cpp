// Keeps the machine's print spooler and the user's print settings out of
// every test and of every program a test runs: the print spooler is one
// that does not exist unless a test starts its own, the home folder is the
// tests' own (a user's lpoptions there may name a default printer), and no
// destination is chosen from outside. Set once, before any test runs.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace tav::test {
namespace {

const bool kOutsideSettingsKeptOut = [] {
  const std::string home = std::string(TAVELORN_BUILD_DIR) + "/test-home";
  mkdir(home.c_str(), 0755);
  setenv("HOME", home.c_str(), 1);
  setenv("CUPS_SERVER", (home + "/no-print-spooler").c_str(), 1);
  for (const char* variable : {"LPDEST", "PRINTER", "CUPS_SERVERROOT"}) unsetenv(variable);
  return true;
}();

}  // namespace
}  // namespace tav::test
