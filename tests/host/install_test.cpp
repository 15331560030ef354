// `cmake --install` into a prefix of the test's own: every file where a
// desktop looks for it, and the installed program running with the build
// tree out of sight.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/desktop_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuildDir = fs::path(QUORVANE_BIN_DIR).parent_path().string();

TEST(Install, PutsEveryFileInPlaceAndTheProgramRunsWithoutTheBuildTree) {
  const std::string cmake = desktop_test::FindTool("cmake");
  if (cmake.empty()) GTEST_SKIP() << "cmake is not on PATH";
  TempFolder prefix;
  const ProgramResult installed =
      RunProgram(cmake, {"--install", kBuildDir, "--prefix", prefix.path()}, {});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  for (const char* file :
       {"bin/quorvane", "lib/libquorvane-platform.so", "lib/quorvane/Blur.so",
        "share/quorvane/beos.pcx", "share/quorvane/beos2.pcx", "share/man/man1/quorvane.1",
        "share/xscreensaver/config/quorvane.xml"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }

  // Hiding the build tree under an empty folder, in a mount namespace of
  // its own, needs root; a copy of the tree elsewhere would prove nothing.
  const std::string unshare = desktop_test::FindTool("unshare");
  if (geteuid() != 0 || unshare.empty()) {
    GTEST_SKIP() << "hiding the build tree needs root and unshare (util-linux)";
  }
  TempFolder config;
  const std::string script = "mount -t tmpfs none '" + kBuildDir + "' && exec '" +
                             (prefix / "bin/quorvane") + "' --offscreen --frames 10";
  const ProgramResult run = RunProgram(
      unshare, {"--mount", "--propagation", "private", "/bin/sh", "-c", script},
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_CONFIG_HOME", config.path()},
       {"HOME", config.path()}});
  if (run.status != 0 && run.err.find("unshare failed") != std::string::npos) {
    GTEST_SKIP() << "no mount namespace here: " << run.err;
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out).size(), 3u) << run.out;
  // It found its own pictures, in the prefix.
  EXPECT_TRUE(fs::is_regular_file(config / "QuorvaneBitmaps/beos.pcx")) << run.err;
}

}  // namespace
