// The Debian package as scripts/package builds it from debian/: lintian finds
// nothing in it or in the source package, not even a hint, the package holds
// the installed tree under /usr and nothing else, and its fields say what it
// is and which libraries it needs. The desktop entry
// and the AppStream file pass their own checkers, and every file that names
// the release names the program's version.
#include <gtest/gtest.h>

#include <algorithm>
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
// Where the packaging tests' fixture built the package with scripts/package.
const std::string kPackageDir = QUORVANE_TEST_PACKAGE_DIR;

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
    for (const char* tool : {"dpkg-buildpackage", "dh", "dpkg-deb"}) {
      if (desktop_test::FindTool(tool).empty()) {
        GTEST_SKIP() << tool << " is not installed (Debian's dpkg-dev and debhelper)";
      }
    }
    for (const auto& entry : fs::directory_iterator(kPackageDir)) {
      if (entry.path().extension() == ".deb" &&
          entry.path().filename().string().find("-dbgsym_") == std::string::npos) {
        debs_.push_back(entry.path());
      }
    }
    ASSERT_EQ(debs_.size(), 1u) << "scripts/package wrote no package in " << kPackageDir << ":\n"
                                << ReadTextFile(kPackageDir + "/build.log");
  }
  std::string Deb() const { return debs_.front(); }

  std::string Field(const std::string& name) const {
    const ProgramResult field =
        RunProgram(desktop_test::FindTool("dpkg-deb"), {"--field", Deb(), name}, {});
    EXPECT_EQ(field.status, 0) << field.err;
    return field.out.empty() ? "" : field.out.substr(0, field.out.find_last_not_of('\n') + 1);
  }

  std::vector<std::string> debs_;
};

// The .changes: the source package and the binary package both, with
// lintian's hints too (-I); an override in debian/ says why it is there.
TEST_F(DebianPackageTest, LintianFindsNoError) {
  const std::string lintian = desktop_test::FindTool("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed (Debian's lintian)";
  std::vector<std::string> changes;
  for (const auto& entry : fs::directory_iterator(kPackageDir)) {
    if (entry.path().extension() == ".changes") changes.push_back(entry.path());
  }
  ASSERT_EQ(changes.size(), 1u);
  const ProgramResult checked =
      RunProgram(lintian, {"-I", "--tag-display-limit", "0", changes.front()}, {});
  for (const std::string& line : Lines(checked.out)) {
    EXPECT_FALSE(std::regex_search(line, std::regex("^[EWIPXOC]: "))) << line;
  }
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

TEST_F(DebianPackageTest, HoldsTheInstalledTreeUnderUsrAndNothingElse) {
  const ProgramResult listed = RunProgram(desktop_test::FindTool("dpkg-deb"), {"-c", Deb()}, {});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::map<std::string, PackagedFile> files = ReadFileList(listed.out);

  // The install's files, and what only the package holds: debian/'s
  // lintian overrides, where lintian reads them on an installed system.
  std::vector<installed_tree::InstalledFile> expected_files(std::begin(installed_tree::kFiles),
                                                            std::end(installed_tree::kFiles));
  expected_files.push_back({"share/lintian/overrides/quorvane", installed_tree::Kind::kFile, ""});
  std::set<std::string> packaged;
  std::set<std::string> folders_needed = {"./"};  // dpkg-deb lists the root too
  for (const installed_tree::InstalledFile& expected : expected_files) {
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

// Its libraries are its own, in /usr/lib/quorvane, where ldconfig does not
// look: nothing is to run at install or removal. ffmpeg, which the mp4 and
// webm recordings need, is suggested.
TEST_F(DebianPackageTest, HasNoMaintainerScriptsAndSuggestsFfmpeg) {
  const ProgramResult control =
      RunProgram(desktop_test::FindTool("dpkg-deb"), {"--info", Deb()}, {});
  ASSERT_EQ(control.status, 0) << control.err;
  for (const char* script : {"preinst", "postinst", "prerm", "postrm", "triggers"}) {
    EXPECT_EQ(control.out.find(std::string(" ") + script + " "), std::string::npos)
        << script << " in\n" << control.out;
  }
  EXPECT_TRUE(std::regex_search(Field("Suggests"), std::regex("(^|, )ffmpeg(,|$)")))
      << Field("Suggests");
}

// The formats as record's own help lists them ("gif, png, ... or rgb24"),
// each named by every text that tells what the program records.
TEST_F(DebianPackageTest, EveryDescriptionNamesEveryFormatRecordWrites) {
  const ProgramResult help = RunProgram(QUORVANE_BIN_DIR "/quorvane", {"record", "--help"}, {});
  const size_t at = help.out.find("--format FORMAT");
  ASSERT_NE(at, std::string::npos) << help.out;
  std::string list = help.out.substr(at + 15, help.out.find('(', at) - at - 15);
  list = std::regex_replace(list, std::regex(",| or "), " ");
  const struct {
    const char* name;
    std::string text;
  } texts[] = {
      {"the package's Description", Field("Description")},
      {"the AppStream file", ReadTextFile(kSource + "/data/io.github.quorvane.Quorvane.metainfo.xml")},
      {"the manual page", ReadTextFile(kSource + "/docs/quorvane.6")},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.name);
    std::string lower = text.text;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::istringstream formats(list);
    int named = 0;
    for (std::string format; formats >> format; ++named) {
      EXPECT_NE(lower.find(format), std::string::npos) << format << " in\n" << text.text;
    }
    EXPECT_EQ(named, 6) << list;
  }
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
      {"debian/changelog", ReadTextFile(kSource + "/debian/changelog"),
       "^quorvane \\(([0-9.]+)\\) "},
      {"the installed changelog.gz", Gunzipped(kBuildDir + "/share/doc/quorvane/changelog.gz"),
       "^quorvane \\(([0-9.]+)\\) "},
      {"the metainfo", ReadTextFile(kSource + "/data/io.github.quorvane.Quorvane.metainfo.xml"),
       "<release version=\"([0-9.]+)\""},
      {"the manual page", ReadTextFile(kSource + "/docs/quorvane.6"), "\"Quorvane ([0-9.]+)\""},
  };
  for (const auto& note : notes) {
    SCOPED_TRACE(note.file);
    ASSERT_TRUE(std::regex_search(note.text, match, std::regex(note.pattern))) << note.text;
    EXPECT_EQ(match[1], release);
  }
}

}  // namespace
