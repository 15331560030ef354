// The run with a mask image damaged in every way a user's folder can damage
// one: the run goes on to its end, says what the loader says, and leaves the
// user's file as it was.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";
const std::string kShipped = QUORVANE_SOURCE_DIR "/data/beos.pcx";

std::string Shipped() { return ReadTextFile(kShipped); }

struct Damage {
  const char* name;
  // Puts the damaged image at path.
  std::function<void(const std::string& path)> make;
  // The loader's line on standard output, with "%s" for the path; empty
  // when the loader reads such a file without a word.
  std::string said;
  // Run as an ordinary user when the tests run as root, whose permissions
  // let it open everything.
  bool bitesOnlyWithoutRoot = false;
  // What quorvane tells on standard error about the file, with "%s" for the
  // path; empty when it says nothing of it.
  std::string told = {};
};

constexpr const char* kStaysEmpty = "; the figures that draw from it stay empty";

// Nothing that can stand in a picture's place may make the run wait: it is
// refused by what it is, and told by name.
std::string NotAPicture(const std::string& kind) {
  return "quorvane: the mask image %s is " + kind + ", not a picture file" + kStaysEmpty;
}

std::vector<Damage> Damages() {
  const std::string image = Shipped();
  return {
      {"empty", [](const std::string& path) { WriteTextFile(path, ""); }, "Error reading palette"},
      {"truncated in the header",
       [image](const std::string& path) { WriteTextFile(path, image.substr(0, 60)); },
       "Error reading palette"},
      // The palette is the file's end, so a file cut short in its pixels or
      // its palette still has 768 bytes there to read as one.
      {"truncated in the pixels",
       [image](const std::string& path) { WriteTextFile(path, image.substr(0, 128 + 1500)); }, ""},
      {"truncated in the palette",
       [image](const std::string& path) {
         WriteTextFile(path, image.substr(0, image.size() - 300));
       },
       ""},
      {"huge",
       [image](const std::string& path) {
         // Four gigabytes, almost all of it a hole, with the image's header
         // at the start and its palette at the end.
         WriteTextFile(path, image.substr(0, 128));
         fs::resize_file(path, 4ull << 30);
         std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(-768, std::ios::end);
         out << image.substr(image.size() - 768);
       },
       ""},
      {"a folder", [](const std::string& path) { fs::create_directory(path); },
       "Could not open %s", false, NotAPicture("a folder")},
      {"a named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
       "Could not open %s", false, NotAPicture("a named pipe")},
      {"a link to an endless device",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, "Could not open %s",
       false, NotAPicture("a character device")},
      {"a dangling link",
       [](const std::string& path) { fs::create_symlink(path + ".gone", path); },
       "Could not open %s", false,
       std::string("quorvane: cannot open the mask image %s: ") + std::strerror(ENOENT) +
           kStaysEmpty},
      {"without read permission",
       [image](const std::string& path) {
         WriteTextFile(path, image);
         chmod(path.c_str(), 0);
       },
       "Could not open %s", true,
       std::string("quorvane: cannot open the mask image %s: ") + std::strerror(EACCES) +
           kStaysEmpty},
  };
}

std::string Expand(std::string line, const std::string& path) {
  const size_t at = line.find("%s");
  if (at != std::string::npos) line.replace(at, 2, path);
  return line + "\n";
}

// What lies at path, to tell that the run left it alone.
std::string Fingerprint(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "named pipe";
  return "file of " + std::to_string(info.st_size) + " bytes, mode " +
         std::to_string(info.st_mode & 07777);
}

// An account that no entry of the password database names, so that it has
// no home to fall back on and owns no file but what it is given.
UnprivilegedUser UserWithoutAnEntry() {
  uid_t user = 47000;
  while (getpwuid(user) != nullptr) ++user;
  return UnprivilegedUser{UserIds{user, static_cast<gid_t>(user)}, true};
}

TEST(MaskImageFaults, TheRunGoesOnWithTheLoadersMessageAndTheFileStaysAsItWas) {
  const UnprivilegedUser user = TheUnprivilegedUser();
  const ProgramForUser program(user, kProgram);
  if (program.Path().empty()) GTEST_SKIP() << program.Problem();
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    TempFolder config;
    fs::create_directories(config / "QuorvaneBitmaps");
    const std::string path = config / "QuorvaneBitmaps/beos.pcx";
    damage.make(path);
    if (damage.bitesOnlyWithoutRoot) {
      GiveTo(user, config.path());
    }
    const std::string before = Fingerprint(path);

    const std::vector<std::string> args{"--offscreen", "--frames", "30"};
    const std::map<std::string, std::string> env{{"XDG_CONFIG_HOME", config.path()},
                                                 {"HOME", config.path()},
                                                 {"DISPLAY", ""},
                                                 {"WAYLAND_DISPLAY", ""}};
    const ProgramResult result = damage.bitesOnlyWithoutRoot
                                     ? program.Run(args, env)
                                     : RunProgram(kProgram, args, env);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("FPS: "), std::string::npos) << "the run did not end:\n"
                                                          << result.out;
    if (damage.said.empty()) {
      EXPECT_EQ(result.out.find("palette"), std::string::npos) << result.out;
      EXPECT_EQ(result.out.find("Could not open"), std::string::npos) << result.out;
    } else {
      EXPECT_NE(result.out.find(Expand(damage.said, path)), std::string::npos) << result.out;
    }
    if (!damage.told.empty()) {
      EXPECT_NE(result.err.find(Expand(damage.told, path)), std::string::npos) << result.err;
    }
    EXPECT_EQ(Fingerprint(path), before) << "the user's file must be left as it was";
  }
}

// A user whom neither XDG_CONFIG_HOME, HOME nor the password database gives
// a home has no settings folder, and the loader's line names no file: the
// program says which files the saver looks for, and where.
TEST(MaskImageFaults, WithoutASettingsFolderTheImagesLookedForAreNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run as a user without a home";
  const UnprivilegedUser user = UserWithoutAnEntry();
  const ProgramForUser program(user, kProgram);
  if (program.Path().empty()) GTEST_SKIP() << program.Problem();
  const ProgramResult result =
      program.Run({"--offscreen", "--frames", "30"},
                  {{"XDG_CONFIG_HOME", ""}, {"HOME", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("FPS: "), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("quorvane: cannot find the user settings folder: neither "
                            "XDG_CONFIG_HOME nor HOME names one; the saver runs without its mask "
                            "images (QuorvaneBitmaps/beos.pcx and QuorvaneBitmaps/beos2.pcx in "
                            "that folder); the figures that draw from them stay empty\n"),
            std::string::npos)
      << result.err;
}

}  // namespace
