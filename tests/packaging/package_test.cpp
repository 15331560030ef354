// The Debian package as scripts/package builds it from debian/: lintian finds
// no error or warning in it or in the source package, and no hint but those
// that this release's tools, not the package, decide; the package holds the
// installed tree under /usr and nothing else, and its fields say what it is
// and which libraries it needs. The desktop entry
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

  static std::string Version() {
    const ProgramResult version =
        RunProgram(desktop_test::FindTool("dpkg-parsechangelog"),
                   {"-l", kSource + "/debian/changelog", "-S", "Version"}, {});
    EXPECT_EQ(version.status, 0) << version.err;
    return Lines(version.out).empty() ? "" : Lines(version.out).front();
  }
  static std::string Triplet() {
    const ProgramResult triplet = RunProgram(desktop_test::FindTool("dpkg-architecture"),
                                             {"-q", "DEB_HOST_MULTIARCH"}, {});
    EXPECT_EQ(triplet.status, 0) << triplet.err;
    return Lines(triplet.out).empty() ? "" : Lines(triplet.out).front();
  }

  // The entries of a list of relations ("libc6 (>= 2.34), libgif7 (>= 5.1)"),
  // each with its version.
  static std::set<std::string> Entries(const std::string& relations) {
    std::set<std::string> entries;
    std::istringstream list(relations);
    for (std::string entry; std::getline(list, entry, ',');) {
      const size_t first = entry.find_first_not_of(" \n");
      if (first == std::string::npos) continue;
      entries.insert(entry.substr(first, entry.find_last_not_of(" \n") - first + 1));
    }
    return entries;
  }

  // The package's files, unpacked under debian/quorvane/ of a folder with
  // debian/control beside it, as dh_shlibdeps finds them in a package build.
  fs::path Unpacked() {
    if (unpacked_.empty()) {
      unpacked_ = unpack_folder_.path();
      fs::create_directories(unpacked_ / "debian");
      fs::copy_file(kSource + "/debian/control", unpacked_ / "debian/control");
      const ProgramResult unpacked = RunProgram(
          desktop_test::FindTool("dpkg-deb"), {"-x", Deb(), unpacked_ / "debian/quorvane"}, {});
      EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    }
    return unpacked_;
  }

  // The ELF files of the installed tree: the programs and the libraries.
  std::vector<std::string> Binaries() {
    std::vector<std::string> binaries;
    for (const installed_tree::InstalledFile& file : installed_tree::kFiles) {
      const std::string path = file.path;
      if (file.kind == installed_tree::Kind::kProgram ||
          (path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0)) {
        binaries.push_back("debian/quorvane/usr/" + path);
      }
    }
    return binaries;
  }

  // The packages of the libraries the binaries link, as dpkg-shlibdeps tells
  // them: what ${shlibs:Depends} is to hold on this release.
  std::set<std::string> LibraryPackages() {
    const std::string shlibdeps = desktop_test::FindTool("dpkg-shlibdeps");
    if (shlibdeps.empty()) return {};
    const std::string script = "cd \"$1\" && shift && exec \"$@\"";
    std::vector<std::string> args = {"-c", script, "sh", Unpacked().string(), shlibdeps, "-O"};
    for (const std::string& binary : Binaries()) args.push_back(binary);
    const ProgramResult derived = RunProgram("/bin/sh", args, {});
    EXPECT_EQ(derived.status, 0) << derived.err;
    std::smatch line;
    if (!std::regex_search(derived.out, line, std::regex("(^|\n)shlibs:Depends=([^\n]*)"))) {
      ADD_FAILURE() << derived.out << derived.err;
      return {};
    }
    return Entries(line[2]);
  }

  // The sonames the binaries name as needed (readelf -d).
  std::set<std::string> NeededLibraries() {
    const std::string readelf = desktop_test::FindTool("readelf");
    std::set<std::string> needed;
    if (readelf.empty()) {
      ADD_FAILURE() << "readelf is not installed (binutils)";
      return needed;
    }
    for (const std::string& binary : Binaries()) {
      const ProgramResult dynamic =
          RunProgram(readelf, {"-d", (Unpacked() / binary).string()}, {});
      EXPECT_EQ(dynamic.status, 0) << binary << ": " << dynamic.err;
      const std::regex entry("\\(NEEDED\\)[^\\[]*\\[([^\\]]+)\\]");
      for (std::sregex_iterator it(dynamic.out.begin(), dynamic.out.end(), entry), end;
           it != end; ++it) {
        needed.insert((*it)[1]);
      }
    }
    return needed;
  }

  std::vector<std::string> debs_;
  TempFolder unpack_folder_;
  fs::path unpacked_;
};

// The .changes: the source package and the binary package both, with
// lintian's hints and pedantic tags too (-I --pedantic), and no overrides.
// No error and no warning, on any release. Of the hints, two are let stand,
// as neither says anything of the package's own:
// - spelling-error-in-binary: lintian reads the machine code for strings,
//   and the bytes of an instruction's immediate next to those of a string
//   the compiler split make "words" that change with the compiler's version
//   ("defaulH", "ofThe" from g++ 12, others from g++ 14); the program's own
//   text is held by its tests, and an override of one compiler's bytes would
//   break with the next;
// - out-of-date-standards-version: debian/control names the newest policy
//   that Debian 12's lintian knows, since a newer one is a warning there
//   (newer-standards-version); a later release's lintian calls it old.
// Any other hint or pedantic tag fails, as an error or a warning does.
TEST_F(DebianPackageTest, LintianFindsNoErrorOrWarning) {
  const std::string lintian = desktop_test::FindTool("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed (Debian's lintian)";
  std::vector<std::string> changes;
  for (const auto& entry : fs::directory_iterator(kPackageDir)) {
    if (entry.path().extension() == ".changes") changes.push_back(entry.path());
  }
  ASSERT_EQ(changes.size(), 1u);
  // lintian leaves its cache of the ELF files it read (mldbm-elf-*) in TMPDIR.
  const TempFolder scratch;
  const ProgramResult checked =
      RunProgram(lintian, {"-I", "--pedantic", "--tag-display-limit", "0", changes.front()},
                 {{"TMPDIR", scratch.path()}});
  // "I: quorvane: spelling-error-in-binary defaulH default [usr/bin/quorvane]"; a
  // line of another kind (a note, a tag's explanation) is no finding.
  const std::regex tagged("^[A-Z]: ");
  const std::regex of_the_machine_code(
      "^[IP]: quorvane: spelling-error-in-binary .* \\[usr/(bin|lib|libexec)/[^\\]]+\\]$");
  const std::regex of_the_release("^I: quorvane source: out-of-date-standards-version ");
  for (const std::string& line : Lines(checked.out)) {
    if (!std::regex_search(line, tagged)) continue;
    if (std::regex_search(line, of_the_machine_code) || std::regex_search(line, of_the_release)) {
      continue;
    }
    ADD_FAILURE() << line;
  }
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// The members of a tarball, a line each ("quorvane-0.1.0/debian/rules").
std::set<std::string> TarMembers(const std::string& tarball) {
  const ProgramResult listed = RunProgram(desktop_test::FindTool("tar"), {"-tf", tarball}, {});
  EXPECT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> lines = Lines(listed.out);
  return std::set<std::string>(lines.begin(), lines.end());
}

// A tree that was built in, with scripts/build's folders and all that a
// package build leaves (the one scripts/package built in, after its build),
// gives the source package that a fresh copy of the tree gave: the build
// trees stay out (debian/source/options), of build/ only the empty folder.
TEST_F(DebianPackageTest, ASourcePackageOfABuiltTreeHoldsTheSourceAlone) {
  const std::string dpkg_source = desktop_test::FindTool("dpkg-source");
  ASSERT_FALSE(dpkg_source.empty());
  const fs::path tree = fs::path(kPackageDir) / ("quorvane-" + Version());
  ASSERT_TRUE(fs::is_directory(tree / ("obj-" + Triplet()))) << "the package build's own folder";
  ASSERT_TRUE(fs::is_directory(tree / "debian/.debhelper"));
  const std::vector<std::string> built = {"build/bin/quorvane", "build-asan/bin/quorvane",
                                          "build13/CMakeCache.txt", ".build-mine/x"};
  for (const std::string& file : built) {
    fs::create_directories((tree / file).parent_path());
    WriteTextFile(tree / file, "built");
  }
  TempFolder out;
  const std::string script = "cd \"$1\" && shift && exec \"$@\"";
  const ProgramResult made = RunProgram(
      "/bin/sh", {"-c", script, "sh", out.path(), dpkg_source, "-b", tree.string()}, {});
  for (const char* top : {"build", "build-asan", "build13", ".build-mine"}) {
    fs::remove_all(tree / top);
  }
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const std::string name = "quorvane_" + Version() + ".tar.xz";
  std::set<std::string> expected = TarMembers(kPackageDir + "/" + name);
  ASSERT_FALSE(expected.empty());
  expected.insert("quorvane-" + Version() + "/build/");
  EXPECT_EQ(TarMembers(out / name), expected);
}

TEST_F(DebianPackageTest, HoldsTheInstalledTreeUnderUsrAndNothingElse) {
  const ProgramResult listed = RunProgram(desktop_test::FindTool("dpkg-deb"), {"-c", Deb()}, {});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::map<std::string, PackagedFile> files = ReadFileList(listed.out);

  // The install's files, and nothing that only the package holds.
  const std::vector<installed_tree::InstalledFile> expected_files(
      std::begin(installed_tree::kFiles), std::end(installed_tree::kFiles));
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

  // The libraries: each package that ships a library the package's binaries
  // link, as dpkg-shlibdeps finds them on this release (libpng16-16 on Debian
  // 12 is libpng16-16t64 on 13), the package's own private libraries left
  // out; and the binaries link what the program uses.
  const std::set<std::string> depends = Entries(Field("Depends"));
  const std::set<std::string> needed = LibraryPackages();
  ASSERT_FALSE(needed.empty());
  EXPECT_EQ(depends, needed) << Field("Depends");
  for (const std::string& entry : depends) {
    EXPECT_NE(entry.rfind("quorvane", 0), 0u) << "the package's own libraries: " << entry;
  }
  const std::set<std::string> linked = NeededLibraries();
  for (const char* library : {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libpng16.so.16",
                              "libgif.so.7", "libfontconfig.so.1", "libstdc++.so.6",
                              "libc.so.6"}) {
    EXPECT_EQ(linked.count(library), 1u) << library;
  }
}

// Its libraries are its own, in /usr/lib/quorvane, where ldconfig does not
// look: nothing is to run at install or removal. The font that the
// preferences panel draws its text in is recommended (without it the text is
// boxes, and the sliders still work; the saver draws no text), and ffmpeg,
// which the mp4 and webm recordings need, is suggested.
TEST_F(DebianPackageTest, HasNoMaintainerScriptsRecommendsAFontAndSuggestsFfmpeg) {
  const ProgramResult control =
      RunProgram(desktop_test::FindTool("dpkg-deb"), {"--info", Deb()}, {});
  ASSERT_EQ(control.status, 0) << control.err;
  for (const char* script : {"preinst", "postinst", "prerm", "postrm", "triggers"}) {
    EXPECT_EQ(control.out.find(std::string(" ") + script + " "), std::string::npos)
        << script << " in\n" << control.out;
  }
  EXPECT_TRUE(
      std::regex_search(Field("Recommends"), std::regex("(^|, )fonts-dejavu-core(,|$)")))
      << Field("Recommends");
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

// debian/control's Build-Depends and scripts/install-deps name the same
// packages: the run set (what `./run` installs on a fresh machine) each one
// the build needs, the package set also the unit suites' (<!nocheck>).
TEST(BuildDepends, AreTheOnesInstallDepsInstalls) {
  const std::string control = ReadTextFile(kSource + "/debian/control");
  std::smatch field;
  ASSERT_TRUE(std::regex_search(control, field, std::regex("\nBuild-Depends:((\n [^\n]*)+)")))
      << control;
  std::set<std::string> building, checking;
  std::istringstream list(field[1].str());
  for (std::string entry; std::getline(list, entry, ',');) {
    std::istringstream words(entry);
    std::string name;
    if (!(words >> name) || name == "debhelper-compat") continue;
    (entry.find("<!nocheck>") != std::string::npos ? checking : building).insert(name);
  }
  ASSERT_FALSE(building.empty()) << field[1];
  const auto set_of = [](const char* name) {
    const ProgramResult listed =
        RunProgram(kSource + "/scripts/install-deps", {"--list", name}, {});
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = Lines(listed.out);
    return std::set<std::string>(lines.begin(), lines.end());
  };
  const std::set<std::string> run = set_of("run");
  const std::set<std::string> package = set_of("package");
  for (const std::string& name : building) EXPECT_EQ(run.count(name), 1u) << name;
  for (const std::string& name : checking) EXPECT_EQ(package.count(name), 1u) << name;
  // And the other way: a library's headers that the run set installs are
  // ones the package build names too.
  for (const std::string& name : run) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "-dev") == 0) {
      EXPECT_EQ(building.count(name), 1u) << name << " is not in Build-Depends";
    }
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
