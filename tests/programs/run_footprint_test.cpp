// What a run holds while it draws on a desktop without a GPU, where GL is
// Mesa's emulation and the software path draws: no GL driver stays in the
// process (libLLVM alone is tens of megabytes) and no threads of one, nor
// the font libraries that only the views' text needs; only the threads the
// platform's design has, each named.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/mapped_files.h"
#include "support/program_fixture.h"

namespace {

using desktop_test::Process;
using desktop_test::Screenshot;

// The main thread, the display thread, the application's and the window's
// loopers, the saver's thread, the timer, with room for one or two that a
// library starts (SDL's, a sanitizer's).
constexpr int kMostThreads = 8;

// ThreadSanitizer runs a thread of its own in the program, which it does not
// name.
#if defined(__SANITIZE_THREAD__)  // GCC's
constexpr long kSanitizerThreads = 1;
#elif defined(__has_feature)  // clang's
constexpr long kSanitizerThreads = __has_feature(thread_sanitizer) ? 1 : 0;
#else
constexpr long kSanitizerThreads = 0;
#endif

struct ThreadName {
  bool main;  // the process's first thread, which carries the program's name
  std::string name;
};

// The program's threads, with the names ps -L shows.
std::vector<ThreadName> Threads(pid_t pid) {
  std::vector<ThreadName> threads;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    ThreadName thread;
    thread.main = task.path().filename() == std::to_string(pid);
    std::getline(comm, thread.name);
    threads.push_back(thread);
  }
  return threads;
}

std::string Listed(const std::vector<ThreadName>& threads) {
  std::string list;
  for (const ThreadName& thread : threads) list += (list.empty() ? "" : ", ") + thread.name;
  return list;
}

// What draws the views' text, which a saver showing no views does not need.
const std::vector<std::string> kTextLibraries = {"libquorvane-text", "libSDL2_ttf",
                                                 "libfontconfig", "libfreetype"};

// The bytes of System V shared memory the program has mapped: the pictures
// that the X server reads, and any image of SDL's for the window.
size_t SharedImageBytes(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  size_t bytes = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/SYSV") == std::string::npos) continue;
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    const unsigned long start = std::stoul(line.substr(0, dash), nullptr, 16);
    const unsigned long end = std::stoul(line.substr(dash + 1, space - dash - 1), nullptr, 16);
    bytes += end - start;
  }
  return bytes;
}

// The shared image of a picture of width x height 32-bit pixels, in whole
// pages.
size_t PictureBytes(size_t width, size_t height) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (width * height * 4 + page - 1) / page * page;
}

class RunFootprintTest : public program_test::DesktopProgramTest {
 protected:
  RunFootprintTest() : DesktopProgramTest("1920x1080") {}

  // xlogo's window, as another program makes one and hands it over; "" when
  // xlogo is not installed.
  std::string OtherProgramsWindow() {
    const std::string xlogo = desktop_test::FindTool("xlogo");
    if (xlogo.empty()) return "";
    other_ = std::make_unique<Process>(
        std::vector<std::string>{xlogo, "-geometry", "1920x1080+0+0"}, Env());
    const std::string shell = desktop_test::WaitForWindow(xvfb_.Display(), "xlogo");
    if (shell.empty()) return "";
    // The logo is drawn in the one child that covers the toolkit's shell.
    return desktop_test::FirstChildOf(xvfb_.Display(), shell);
  }

  std::unique_ptr<Process> other_;
};

TEST_F(RunFootprintTest, OnTheSoftwarePathNoGlDriverNorFontIsMappedAndOnlyTheDesignsThreadsRun) {
  const std::string given = OtherProgramsWindow();
  const bool xlogo = !desktop_test::FindTool("xlogo").empty();
  ASSERT_TRUE(!xlogo || !given.empty()) << "xlogo's window did not appear";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // The shared memory the picture shown takes, and no more: 640 x 480
    // scaled to fit 1920 x 1080 is 1440 x 1080; the window opens at 640 x 480.
    size_t sharedBytes;
  };
  std::vector<Case> cases = {{"full screen", {}, PictureBytes(1440, 1080)},
                             {"its own window", {"--window"}, PictureBytes(640, 480)}};
  if (!given.empty()) {
    cases.push_back({"a given window", {"--window-id", given}, PictureBytes(1440, 1080)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start(c.args));
    Screenshot shot;
    ASSERT_TRUE(WaitForTheEffect(&shot)) << Err();
    // A few frames on, past any start-up work.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const pid_t pid = program_->Pid();
    EXPECT_EQ(MappedFilesOf(pid, kGlLibraries), std::vector<std::string>{}) << Err();
    EXPECT_EQ(MappedFilesOf(pid, kTextLibraries), std::vector<std::string>{});
    EXPECT_EQ(SharedImageBytes(pid), c.sharedBytes);
    const std::vector<ThreadName> threads = Threads(pid);
    EXPECT_LE(static_cast<int>(threads.size()), kMostThreads) << Listed(threads);
    // Each thread says what it is for: none but the first goes by the
    // program's name, which is what a thread nobody named inherits.
    const auto unnamed = std::count_if(threads.begin(), threads.end(), [](const ThreadName& t) {
      return !t.main && t.name == "quorvane";
    });
    EXPECT_EQ(unnamed, kSanitizerThreads) << Listed(threads);
    program_.reset();
  }
  if (!xlogo) GTEST_SKIP() << "xlogo (Debian's x11-apps) is needed for a given window";
}

}  // namespace
