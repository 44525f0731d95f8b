// The install rule, the Debian package and the manual page: cmake --install
// puts the program and its page, compressed, under a prefix, cpack makes a
// package that holds both with its copyright file and changelog, lintian
// finds no error in it, and man renders the page without a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "job/job_driver.h"
#include "support/binary_run.h"
#include "support/temp_folder.h"

namespace tav::test {
namespace {

// Drives cmake, cpack, dpkg-deb and man as child programs and holds what they leave behind against
// three references: the page in the source tree, the built program and kBanner. The install and
// package tests both unpack into a temporary folder, compare the page byte for byte, then run the
// unpacked program and expect the built program's own --version output. Since versions come from
// kBanner, a new release needs no change here.
const std::string kManualPage = std::string(TAVELORN_SOURCE_DIR) + "/doc/tavelorn.1";

// Reads in binary so that line ends stay as they are on disk; a file that can't be opened gives an
// empty string.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The bytes a gzip file holds.
std::string Uncompressed(const std::string& path) { return RunProgram("gzip", {"-dc", path}, "/", "").output; }

// A missing path stops at the first test, before its status is looked at. Links are followed, and
// only the owner's execute bit counts.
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
  EXPECT_EQ(Uncompressed(prefix.Path("share/man/man1/tavelorn.1.gz")), FileText(kManualPage));
  ProgramRun version = RunProgram(program, {"--version"}, prefix.path(), "");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output, RunProgram(TAVELORN_BINARY, {"--version"}, prefix.path(), "").output);
}

// The version of the banner, such as "1.0".
std::string BannerVersion() {
  // EXPECT, since ASSERT can't be used in a function that returns a value; without a match the
  // version is empty and the caller goes on.
  std::cmatch version;
  EXPECT_TRUE(std::regex_search(kBanner, version, std::regex(R"(version\s+(\S+))")));
  return version.str(1);
}

// A field of a package's control file, without its line end.
std::string PackageField(const std::string& package, const std::string& field) {
  std::string value = RunProgram("dpkg-deb", {"--field", package, field}, "/", "").output;
  if (value.ends_with('\n')) value.pop_back();
  return value;
}

// The package cpack -G DEB makes in the folder; empty when it made none.
std::string MakePackage(const TempFolder& out) {
  ProgramRun cpack = RunProgram(TAVELORN_CPACK, {"-G", "DEB", "--config", TAVELORN_BUILD_DIR "/CPackConfig.cmake", "-B", out.path()},
                                out.path(), "", std::chrono::seconds(120));
  EXPECT_EQ(cpack.exit_status, 0) << cpack.output << cpack.errors;
  std::string found;
  for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
    if (entry.path().extension() == ".deb") found = entry.path().string();
  }
  return found;
}

// cpack -G DEB makes tavelorn_VERSION_ARCH.deb with the program, which
// runs, its manual page, its copyright file and changelog, with libcups2
// recommended, and cairo and the face of its PDFs.
TEST(PackageTest, DebianPackageHoldsTheProgramAndItsManualPage) {
  if (RunProgram("dpkg-deb", {"--version"}, "/", "").exit_status != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  TempFolder out;
  ASSERT_TRUE(out.ok());
  const std::string found = MakePackage(out);
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(std::filesystem::path(found).filename().string().starts_with("tavelorn_" + BannerVersion() + "_")) << found;

  const std::string contents = RunProgram("dpkg-deb", {"--contents", found}, "/", "").output;
  EXPECT_TRUE(std::regex_search(contents, std::regex(R"(-rwxr-xr-x \S+ +\d+ [^\n]* \./usr/bin/tavelorn\n)"))) << contents;
  for (const char* file : {"man/man1/tavelorn.1.gz", "doc/tavelorn/copyright", "doc/tavelorn/changelog.gz"}) {
    EXPECT_NE(contents.find(std::string(" ./usr/share/") + file + "\n"), std::string::npos) << file;
  }
  EXPECT_EQ(PackageField(found, "Package"), "tavelorn");
  EXPECT_EQ(PackageField(found, "Version"), BannerVersion());
  EXPECT_EQ(PackageField(found, "Recommends"), "libcups2, libcairo2, fonts-dejavu-core");

  ProgramRun extract = RunProgram("dpkg-deb", {"--extract", found, out.Path("root")}, "/", "");
  ASSERT_EQ(extract.exit_status, 0) << extract.errors;
  EXPECT_EQ(Uncompressed(out.Path("root/usr/share/man/man1/tavelorn.1.gz")), FileText(kManualPage));
  ProgramRun version = RunProgram(out.Path("root/usr/bin/tavelorn"), {"--version"}, out.path(), "");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output, RunProgram(TAVELORN_BINARY, {"--version"}, out.path(), "").output);
}

// lintian finds no error and no warning in the package.
TEST(PackageTest, LintianFindsNothingWrong) {
  if (RunProgram("lintian", {"--version"}, "/", "").exit_status != 0) GTEST_SKIP() << "lintian is not installed";
  TempFolder out;
  ASSERT_TRUE(out.ok());
  const std::string found = MakePackage(out);
  ASSERT_FALSE(found.empty());
  ProgramRun lintian = RunProgram("lintian", {"--tag-display-limit", "0", found}, "/", "", std::chrono::seconds(120));
  EXPECT_EQ(lintian.exit_status, 0) << lintian.output;
  const std::string lines = "\n" + lintian.output;
  EXPECT_EQ(lines.find("\nE: "), std::string::npos) << lintian.output;
  EXPECT_EQ(lines.find("\nW: "), std::string::npos) << lintian.output;
}

TEST(ManualPageTest, RendersWithoutWarningsInEverySection) {
  if (RunProgram("man", {"--version"}, "/", "").exit_status != 0) GTEST_SKIP() << "man is not installed";
  ProgramRun man = RunProgram("env", {"MANWIDTH=80", "man", "--warnings", "-l", kManualPage}, "/", "");
  EXPECT_EQ(man.exit_status, 0);
  EXPECT_EQ(man.errors, "");
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SOURCES", "DESTINATIONS", "THE CONSOLE", "THE DIALOGUE",
        "FILE NAMES", "EXIT STATUS", "EXAMPLES", "NOTES", "BUGS"}) {
    EXPECT_NE(man.output.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

// The page's header carries the release date and the version of the banner.
TEST(ManualPageTest, HeaderNamesTheBannersReleaseAndVersion) {
  std::cmatch banner;
  // The lazy group lets the date hold spaces, yet stops before the blanks that precede the word
  // version.
  ASSERT_TRUE(std::regex_search(kBanner, banner, std::regex(R"(release\s+(.+?)\s+version\s+(\S+))")));
  std::string page = FileText(kManualPage);
  EXPECT_EQ(page.substr(0, page.find('\n')),
            ".TH TAVELORN 1 \"" + banner.str(1) + "\" \"Tavelorn " + banner.str(2) + "\" \"User Commands\"");
}

}  // namespace
}  // namespace tav::test
