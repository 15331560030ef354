// `cmake --install` into a prefix of the test's own: every file where a
// desktop looks for it, the private libraries out of the public folder, and
// the installed program running with the build tree out of sight, from bin/
// and through the hack's link in libexec/xscreensaver/.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/installed_tree.h"
#include "support/desktop_session.h"
#include "support/private_mount.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuildDir = fs::path(QUORVANE_BIN_DIR).parent_path().string();

class InstallTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string cmake = desktop_test::FindTool("cmake");
    if (cmake.empty()) GTEST_SKIP() << "cmake is not on PATH";
    const ProgramResult installed =
        RunProgram(cmake, {"--install", kBuildDir, "--prefix", prefix_.path()}, {});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  }

  TempFolder prefix_;
};

TEST_F(InstallTest, PutsEveryFileInPlace) {
  using installed_tree::Kind;
  for (const installed_tree::InstalledFile& file : installed_tree::kFiles) {
    SCOPED_TRACE(file.path);
    const fs::path path = prefix_ / file.path;
    if (file.kind == Kind::kLink) {
      // A relative link, so the tree can move as a whole.
      ASSERT_TRUE(fs::is_symlink(path));
      EXPECT_EQ(fs::read_symlink(path), file.link_target);
      EXPECT_TRUE(fs::is_regular_file(path)) << "a link to nothing";
    } else {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
  }
  // Nothing of the program's in the public library folder, where another
  // package's libraries or the loader's search would meet it.
  EXPECT_FALSE(fs::exists(prefix_ / "lib/libquorvane-platform.so"));
}

TEST_F(InstallTest, TheProgramRunsWithoutTheBuildTreeFromBinAndFromTheHackFolder) {
  // Hiding the build tree under an empty folder, in a mount namespace of
  // its own, needs root; a copy of the tree elsewhere would prove nothing.
  const std::string unshare = desktop_test::FindTool("unshare");
  if (geteuid() != 0 || unshare.empty()) {
    GTEST_SKIP() << "hiding the build tree needs root and unshare (util-linux)";
  }
  if (std::string problem = private_mount::PrivateMountsProblem(); !problem.empty()) {
    if (problem.rfind(private_mount::kSkipped, 0) == 0) {
      problem.erase(0, std::string(private_mount::kSkipped).size());
    }
    GTEST_SKIP() << "hiding the build tree needs private mounts: " << problem;
  }
  for (const char* program : {"bin/quorvane", "libexec/xscreensaver/quorvane"}) {
    SCOPED_TRACE(program);
    TempFolder config;
    const std::string script = "mount -t tmpfs none '" + kBuildDir + "' && exec '" +
                               (prefix_ / program) + "' --offscreen --frames 10";
    const ProgramResult run = RunProgram(
        unshare, {"--mount", "--propagation", "private", "/bin/sh", "-c", script},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_CONFIG_HOME", config.path()},
         {"HOME", config.path()}});
    if (run.status != 0 && run.err.rfind("unshare: ", 0) == 0) {
      GTEST_SKIP() << "no private mounts here: " << Lines(run.err).front();
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 3u) << run.out;
    // It found its own pictures, in the prefix.
    EXPECT_TRUE(fs::is_regular_file(config / "QuorvaneBitmaps/beos.pcx")) << run.err;
  }
}

}  // namespace
