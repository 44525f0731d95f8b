// The install rule and the manual page: cmake --install puts the program and
// its page under a prefix, and man renders the page without a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "job/job_driver.h"
#include "support/binary_run.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

const std::string kManualPage = std::string(TAVELORN_SOURCE_DIR) + "/doc/tavelorn.1";

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool IsExecutable(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IXUSR) != 0;
}

TEST(InstallTest, PutsTheProgramAndItsManualPageUnderThePrefix) {
  TempFolder prefix;
  ASSERT_TRUE(prefix.ok());
  ProgramRun install = RunProgram(TAVELORN_CMAKE, {"--install", TAVELORN_BUILD_DIR, "--prefix", prefix.path()}, "/", "");
  ASSERT_EQ(install.exit_status, 0) << install.output << install.errors;

  const std::string program = prefix.Path("bin/tavelorn");
  EXPECT_TRUE(IsExecutable(program));
  EXPECT_EQ(prefix.Read("share/man/man1/tavelorn.1"), FileText(kManualPage));
  ProgramRun version = RunProgram(program, {"--version"}, prefix.path(), "");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output, RunProgram(TAVELORN_BINARY, {"--version"}, prefix.path(), "").output);
}

TEST(ManualPageTest, RendersWithoutWarningsInEverySection) {
  if (RunProgram("man", {"--version"}, "/", "").exit_status != 0) GTEST_SKIP() << "man is not installed";
  ProgramRun man = RunProgram("env", {"MANWIDTH=80", "man", "--warnings", "-l", kManualPage}, "/", "");
  EXPECT_EQ(man.exit_status, 0);
  EXPECT_EQ(man.errors, "");
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "DESTINATIONS", "FILE NAMES", "EXIT STATUS", "EXAMPLES", "BUGS"}) {
    EXPECT_NE(man.output.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

// The page's header carries the release date and the version of the banner.
TEST(ManualPageTest, HeaderNamesTheBannersReleaseAndVersion) {
  std::cmatch banner;
  ASSERT_TRUE(std::regex_search(kBanner, banner, std::regex(R"(release\s+(.+?)\s+version\s+(\S+))")));
  std::string page = FileText(kManualPage);
  EXPECT_EQ(page.substr(0, page.find('\n')),
            ".TH TAVELORN 1 \"" + banner.str(1) + "\" \"Tavelorn " + banner.str(2) + "\" \"User Commands\"");
}

}  // namespace
}  // namespace tav::test
