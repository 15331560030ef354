// The Debian package as cpack makes it from this build: lintian finds no
// error in it, it holds the installed tree under /usr and nothing else, and
// its fields say what it is and which libraries it needs. The desktop entry
// and the AppStream file pass their own checkers, and every file that names
// the release names the program's version.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/installed_tree.h"
#include "support/desktop_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuildDir = fs::path(QUORVANE_BIN_DIR).parent_path().string();
const std::string kSource = QUORVANE_SOURCE_DIR;

// One line of `dpkg-deb -c`: "-rw-r--r-- root/root 245 2026-12-22 15:00 ./usr/...",
// a link's ending in " -> target".
struct PackagedFile {
  std::string mode;
  std::string owner;
  std::string link_target;
};

std::map<std::string, PackagedFile> ReadFileList(const std::string& listing) {
  std::map<std::string, PackagedFile> files;
  for (const std::string& line : Lines(listing)) {
    std::istringstream fields(line);
    PackagedFile file;
    std::string size, date, time, path, arrow;
    fields >> file.mode >> file.owner >> size >> date >> time >> path >> arrow >> file.link_target;
    files[path] = file;
  }
  return files;
}

const std::map<installed_tree::Kind, std::string> kModes = {
    {installed_tree::Kind::kProgram, "-rwxr-xr-x"},
    {installed_tree::Kind::kFile, "-rw-r--r--"},
    {installed_tree::Kind::kLink, "lrwxrwxrwx"}};

class DebianPackageTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "file"}) {
      if (desktop_test::FindTool(tool).empty()) {
        GTEST_SKIP() << tool << " is not installed (Debian's cmake, dpkg-dev and file)";
      }
    }
    const ProgramResult made =
        RunProgram(desktop_test::FindTool("cpack"),
                   {"-G", "DEB", "--config", kBuildDir + "/CPackConfig.cmake", "-B", out_.path()},
                   {});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    for (const auto& entry : fs::directory_iterator(out_.path())) {
      if (entry.path().extension() == ".deb") debs_.push_back(entry.path());
    }
    ASSERT_EQ(debs_.size(), 1u) << made.out;
  }

  std::string Deb() const { return debs_.front(); }

  std::string Field(const std::string& name) const {
    const ProgramResult field =
        RunProgram(desktop_test::FindTool("dpkg-deb"), {"--field", Deb(), name}, {});
    EXPECT_EQ(field.status, 0) << field.err;
    return field.out.empty() ? "" : field.out.substr(0, field.out.find_last_not_of('\n') + 1);
  }

  TempFolder out_;
  std::vector<std::string> debs_;
};

TEST_F(DebianPackageTest, LintianFindsNoError) {
  const std::string lintian = desktop_test::FindTool("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed (Debian's lintian)";
  const ProgramResult checked = RunProgram(lintian, {"--no-tag-display-limit", Deb()}, {});
  for (const std::string& line : Lines(checked.out)) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
  }
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

TEST_F(DebianPackageTest, HoldsTheInstalledTreeUnderUsrAndNothingElse) {
  const ProgramResult listed = RunProgram(desktop_test::FindTool("dpkg-deb"), {"-c", Deb()}, {});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::map<std::string, PackagedFile> files = ReadFileList(listed.out);

  std::set<std::string> packaged;
  std::set<std::string> folders_needed;
  for (const installed_tree::InstalledFile& expected : installed_tree::kFiles) {
    const std::string path = std::string("./usr/") + expected.path;
    SCOPED_TRACE(path);
    packaged.insert(path);
    const auto found = files.find(path);
    ASSERT_NE(found, files.end()) << listed.out;
    EXPECT_EQ(found->second.mode, kModes.at(expected.kind));
    EXPECT_EQ(found->second.link_target, expected.link_target);
    for (fs::path folder = fs::path(path).parent_path(); folder != ".";
         folder = folder.parent_path()) {
      folders_needed.insert(folder.string() + "/");
    }
  }
  for (const auto& [path, file] : files) {
    SCOPED_TRACE(path);
    EXPECT_EQ(file.owner, "root/root");
    if (file.mode.front() == 'd') {
      EXPECT_EQ(file.mode, "drwxr-xr-x");
      EXPECT_EQ(folders_needed.count(path), 1u) << "a folder with nothing of the package's in it";
    } else {
      EXPECT_EQ(packaged.count(path), 1u) << "a file the package should not hold";
    }
  }
}

TEST_F(DebianPackageTest, ItsFieldsSayWhatItIsAndWhichLibrariesItNeeds) {
  const ProgramResult architecture =
      RunProgram(desktop_test::FindTool("dpkg"), {"--print-architecture"}, {});
  ASSERT_EQ(architecture.status, 0) << architecture.err;
  EXPECT_EQ(Field("Package"), "quorvane");
  EXPECT_EQ(Field("Architecture") + "\n", architecture.out);
  EXPECT_EQ(Field("Section"), "x11");
  EXPECT_EQ(Field("Priority"), "optional");
  EXPECT_TRUE(std::regex_match(Field("Maintainer"), std::regex(".+ <[^ @]+@[^ @]+\\.[^ @]+>")))
      << Field("Maintainer");
  const std::string description = Field("Description");
  EXPECT_GE(Lines(description).size(), 3u) << "a summary and a long description:\n"
                                           << description;

  // Found by dpkg-shlibdeps from what the binaries link, the package's own
  // private libraries left out.
  std::set<std::string> depends;
  std::istringstream list(Field("Depends"));
  for (std::string entry; std::getline(list, entry, ',');) {
    std::istringstream words(entry);
    std::string name;
    words >> name;
    depends.insert(name);
  }
  for (const char* library : {"libc6", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libpng16-16",
                              "libgif7", "libfontconfig1", "libstdc++6"}) {
    EXPECT_EQ(depends.count(library), 1u) << library << " in " << Field("Depends");
  }
  EXPECT_EQ(depends.count("quorvane"), 0u) << Field("Depends");
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
  const std::string validate = desktop_test::FindTool("desktop-file-validate");
  if (validate.empty()) {
    GTEST_SKIP() << "desktop-file-validate is not installed (Debian's desktop-file-utils)";
  }
  const ProgramResult checked = RunProgram(validate, {kSource + "/data/quorvane.desktop"}, {});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  // Hints (a screen saver has no main category of the menus) may stay.
  for (const std::string& line : Lines(checked.out + checked.err)) {
    EXPECT_EQ(line.find(" error: "), std::string::npos) << line;
    EXPECT_EQ(line.find(" warning: "), std::string::npos) << line;
  }
}

TEST(AppStreamFile, PassesAppstreamcliValidate) {
  const std::string appstreamcli = desktop_test::FindTool("appstreamcli");
  if (appstreamcli.empty()) GTEST_SKIP() << "appstreamcli is not installed (Debian's appstream)";
  const ProgramResult checked = RunProgram(
      appstreamcli,
      {"validate", "--no-net", kSource + "/data/io.github.quorvane.Quorvane.metainfo.xml"}, {});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

std::string Gunzipped(const std::string& path) {
  return RunProgram(desktop_test::FindTool("gzip"), {"-dc", path}, {}).out;
}

// A release bump that forgets one of them shows here, not in a user's
// package manager or software centre.
TEST(ReleaseNotes, NameTheProgramsVersion) {
  const ProgramResult version = RunProgram(QUORVANE_BIN_DIR "/quorvane", {"--version"}, {});
  ASSERT_EQ(version.status, 0) << version.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(version.out, match, std::regex("^quorvane ([0-9.]+)\n")))
      << version.out;
  const std::string release = match[1];

  const struct {
    const char* file;
    std::string text;
    const char* pattern;  // its first match holds the newest release
  } notes[] = {
      {"NEWS", ReadTextFile(kSource + "/NEWS"), "^Quorvane ([0-9.]+)\n"},
      {"packaging/changelog", ReadTextFile(kSource + "/packaging/changelog"),
       "^quorvane \\(([0-9.]+)\\) "},
      {"the installed changelog.gz", Gunzipped(kBuildDir + "/share/doc/quorvane/changelog.gz"),
       "^quorvane \\(([0-9.]+)\\) "},
      {"the metainfo", ReadTextFile(kSource + "/data/io.github.quorvane.Quorvane.metainfo.xml"),
       "<release version=\"([0-9.]+)\""},
      {"the manual page", ReadTextFile(kSource + "/docs/quorvane.1"), "\"Quorvane ([0-9.]+)\""},
  };
  for (const auto& note : notes) {
    SCOPED_TRACE(note.file);
    ASSERT_TRUE(std::regex_search(note.text, match, std::regex(note.pattern))) << note.text;
    EXPECT_EQ(match[1], release);
  }
}

}  // namespace
