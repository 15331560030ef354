// A GL probe that gives no answer, as a hostile desktop makes the installed
// one fail or as a broken probe program behaves: GL asked of a server
// without indirect GLX (LIBGL_ALWAYS_INDIRECT, as over `ssh -X`), no driver
// where Mesa looks, too little address space for the driver, and a probe
// that names nothing, is killed, closes its output and hangs, or leaves a
// child running. Each time the saver draws on the software path with no GL
// driver of its own mapped (GL loaded in the saver would fail as the probe
// did, and there end the run), ends as asked, and nothing the probe started
// is left running.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/mapped_files.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using desktop_test::Process;
using program_test::kHungAfter;
using program_test::kProgram;

// The sanitizers reserve terabytes of address space for their shadow
// memory: no run of theirs starts under a limit on it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)  // GCC's
constexpr bool kSanitized = true;
#elif defined(__has_feature)  // clang's
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// What the probes of the tests' own sleep in, and so how their processes
// are known again: longer than any run of the test, and a command line no
// other program is likely to have.
constexpr const char* kSleep = "sleep 314";

struct ProbeCase {
  const char* name;
  std::map<std::string, std::string> env;  // set for the run, and so for its probe
  long addressSpaceKiB;                    // the run's limit (ulimit -v), 0 for none
  // A probe of the test's own in place of the installed one, a shell script
  // that lists each process it starts in @PIDS@; nullptr keeps the
  // installed probe.
  const char* standIn;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

const ProbeCase kCases[] = {
    // Xvfb, as the tests start it, has no indirect GLX (it needs +iglx):
    // the driver's first GLX request is refused with an X error.
    {"IndirectGlxTheServerRefuses", {{"LIBGL_ALWAYS_INDIRECT", "1"}}, 0, nullptr},
    {"NoDriverWhereMesaLooks", {{"LIBGL_DRIVERS_PATH", "/nonexistent"}}, 0, nullptr},
    // Enough for the saver, too little for Mesa's driver and its compiler.
    {"TooLittleAddressSpaceForTheDriver", {}, 300000, nullptr},
    {"NamesNothing", {}, 0, "echo $$ >>@PIDS@\n"},
    {"NamesAnEmptyRenderer", {}, 0, "echo $$ >>@PIDS@\necho\n"},
    {"IsKilled", {}, 0, "echo $$ >>@PIDS@\nkill -KILL $$\n"},
    {"ClosesItsOutputAndHangs", {}, 0, "echo $$ >>@PIDS@\nexec >&-\nexec @SLEEP@\n"},
    {"LeavesAChildRunning",
     {},
     0,
     "echo $$ >>@PIDS@\n@SLEEP@ &\necho $! >>@PIDS@\necho 'llvmpipe (LLVM 15.0.6, 256 bits)'\n"},
};

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at; (at = text->find(from)) != std::string::npos;) text->replace(at, from.size(), to);
}

// A copy of the build's program with its libraries and shipped files, in a
// tree of its own whose libexec/quorvane/ holds `probe`: the platform finds
// its probe from its library's own place, links resolved, so the copy asks
// this one. Answers the copied program's path.
std::string ProgramWithProbe(const TempFolder& tree, const std::string& probe) {
  const fs::path build = fs::path(QUORVANE_BIN_DIR).parent_path();
  for (const char* folder : {"bin", "lib", "share", "libexec/quorvane"}) {
    fs::create_directories(tree / folder);
  }
  fs::copy_file(kProgram, tree / "bin/quorvane");
  fs::copy(build / "lib/quorvane", tree / "lib/quorvane", fs::copy_options::recursive);
  fs::copy(build / "share/quorvane", tree / "share/quorvane", fs::copy_options::recursive);
  const std::string path = tree / "libexec/quorvane/quorvane-gl-probe";
  WriteTextFile(path, "#!/bin/sh\n" + probe);
  chmod(path.c_str(), 0755);
  return tree / "bin/quorvane";
}

// The processes listed in `pids` that still run as a stand-in probe or its
// sleep; one that ended, even unreaped, has no command line.
std::vector<pid_t> StillRunning(const std::string& pids) {
  std::vector<pid_t> running;
  std::ifstream list(pids);
  for (pid_t pid; list >> pid;) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::stringstream text;
    text << cmdline.rdbuf();
    std::string command = text.str();
    ReplaceAll(&command, std::string(1, '\0'), " ");
    if (command.find("quorvane-gl-probe") != std::string::npos ||
        command.find(kSleep) != std::string::npos) {
      running.push_back(pid);
    }
  }
  return running;
}

class GlProbeFaultsTest : public program_test::DesktopProgramTest,
                          public testing::WithParamInterface<ProbeCase> {};

TEST_P(GlProbeFaultsTest, TheRunDrawsOnTheSoftwarePathAndNothingOfTheProbeOutlivesIt) {
  const ProbeCase& c = GetParam();
  if (c.addressSpaceKiB != 0 && kSanitized) {
    GTEST_SKIP() << "a sanitized build cannot start under a limit on its address space";
  }
  TempFolder tree;
  const std::string pids = tree / "probe-pids";
  std::string program = kProgram;
  if (c.standIn != nullptr) {
    std::string probe = c.standIn;
    ReplaceAll(&probe, "@PIDS@", pids);
    ReplaceAll(&probe, "@SLEEP@", kSleep);
    program = ProgramWithProbe(tree, probe);
  }
  std::vector<std::string> argv{program};
  if (c.addressSpaceKiB != 0) {
    argv = {"/bin/sh", "-c", "ulimit -v " + std::to_string(c.addressSpaceKiB) + " && exec \"$0\"",
            program};
  }
  // scripts/sanitize names the software renderer for every test; here the
  // probe's answer is to choose it.
  std::map<std::string, std::string> env = c.env;
  env.emplace("SDL_RENDER_DRIVER", desktop_test::kUnset);
  program_ = std::make_unique<Process>(argv, Env(env), captures_ / "out", captures_ / "err");
  ASSERT_TRUE(program_->Started());

  desktop_test::Screenshot shot;
  if (WaitForTheEffect(&shot)) {
    EXPECT_EQ(MappedFilesOf(program_->Pid(), kGlLibraries), std::vector<std::string>{}) << Err();
    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->Wait(kHungAfter), 0) << Err();
  } else {
    ADD_FAILURE() << "the run showed no effect; it "
                  << (program_->Wait(std::chrono::seconds(0)) == Process::kStillRunning
                          ? "is still going"
                          : "ended")
                  << ": " << Err();
  }
  program_.reset();
  const std::vector<pid_t> left = StillRunning(pids);
  for (pid_t pid : left) kill(pid, SIGKILL);
  EXPECT_EQ(left, std::vector<pid_t>{}) << "processes of the probe still running after the run";
}

INSTANTIATE_TEST_SUITE_P(Probes, GlProbeFaultsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProbeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
