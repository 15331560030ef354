// A user's process limit (RLIMIT_NPROC, `ulimit -u`) reached while the
// program starts its threads: whichever thread the system refuses, the
// program says which in one line and ends with status 1 (no abort, no core,
// no run left waiting for a thread that never came), and the file a
// recording would have replaced is kept. Run as a user of the test's own,
// whom no other process counts against, with the limit set as `ulimit -u`
// sets it, at each count of threads from one to enough.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/in_child.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";

// More processes than a run of any command has threads.
constexpr rlim_t kEnough = 8;

// Whether any process runs as uid.
bool Used(uid_t uid) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Uid:", 0) == 0) {
        if (std::stoul(line.substr(4)) == uid) return true;
        break;
      }
    }
  }
  return false;
}

// A user no process runs as, so that the limit counts only the program's.
UserIds AUserOfItsOwn() {
  for (uid_t uid = 61000 + static_cast<uid_t>(getpid() % 1000);; ++uid) {
    if (!Used(uid)) return {uid, uid};
  }
}

struct Limited {
  const char* name;
  std::vector<std::string> args;  // "@/" starts a name in the run's folder
  bool desktop = false;
};

TEST(ThreadLimitFaults, ARefusedThreadIsOneLineAndStatusOneAtEveryCount) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run as a user no other process counts against";
  }
  desktop_test::Xvfb server("800x600");
  const Limited runs[] = {
      {"an offscreen run", {"--offscreen", "--frames", "2"}},
      {"a recording", {"record", "--frames", "2", "--out", "@/clip.gif", "--quiet"}},
      {"a benchmark", {"bench", "--seconds", "0.05"}},
      {"a full-screen run", {"--frames", "5"}, true},
      {"a hack's run", {"--root", "--frames", "5"}, true},
  };
  const UserIds user = AUserOfItsOwn();
  // The build tree may be out of that user's reach (a clone in root's home).
  const ProgramForUser program(UnprivilegedUser{user, true}, kProgram);
  if (program.Path().empty()) GTEST_SKIP() << program.Problem();
  const std::string refused = "quorvane: cannot start the thread '";
  const std::string because = "': " + std::string(std::strerror(EAGAIN));
  for (const Limited& run : runs) {
    SCOPED_TRACE(run.name);
    if (run.desktop && !server.Running()) {
      ADD_FAILURE_AT(__FILE__, __LINE__) << server.Problem();
      continue;
    }
    TempFolder folder;
    ASSERT_EQ(chown(folder.path().c_str(), user.uid, user.gid), 0) << std::strerror(errno);
    std::vector<std::string> args;
    for (const std::string& arg : run.args) {
      args.push_back(arg.rfind("@/", 0) == 0 ? folder / arg.substr(2) : arg);
    }
    const std::map<std::string, std::string> env = {
        {"XDG_CONFIG_HOME", folder.path()},
        {"HOME", folder.path()},
        {"DISPLAY", run.desktop ? server.Display() : ""},
        {"WAYLAND_DISPLAY", ""},
        {"XSCREENSAVER_WINDOW", ""}};
    // Its settings and images in place first, which a first run tells of.
    const ProgramResult first = RunProgramAs(user, program.Path(), args, env);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string clip = folder / "clip.gif";
    const std::string recorded = fs::exists(clip) ? ReadTextFile(clip) : "";

    int refusals = 0;
    for (rlim_t limit = 1; limit <= kEnough; ++limit) {
      SCOPED_TRACE("ulimit -u " + std::to_string(limit));
      const std::string said = InChild([&] {
        const rlimit processes{limit, limit};
        if (setrlimit(RLIMIT_NPROC, &processes) != 0) return std::string("no limit");
        const ProgramResult result = RunProgramAs(user, program.Path(), args, env);
        return std::to_string(result.status) + "\n" + result.err;
      });
      const std::string status = said.substr(0, said.find('\n'));
      const std::string err = said.substr(said.find('\n') + 1);
      if (status == "0") continue;
      ++refusals;
      EXPECT_EQ(status, "1") << err;
      // A benchmark's standard error carries the saver's own lines too.
      std::vector<std::string> ours;
      for (const std::string& line : Lines(err)) {
        if (line.rfind("quorvane: ", 0) == 0) ours.push_back(line);
      }
      ASSERT_EQ(ours.size(), 1u) << err;
      EXPECT_EQ(ours[0].rfind(refused, 0), 0u) << err;
      ASSERT_GT(ours[0].size(), refused.size() + because.size()) << err;
      EXPECT_EQ(ours[0].substr(ours[0].size() - because.size()), because) << err;
      EXPECT_EQ(err.substr(err.size() - ours[0].size() - 1), ours[0] + "\n");
      if (!recorded.empty()) {
        EXPECT_EQ(ReadTextFile(clip), recorded);
      }
    }
    EXPECT_GE(refusals, 2) << "the limits reached no thread";
  }
}

}  // namespace
