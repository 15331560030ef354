// The program on a Wayland desktop of several outputs, as its users run
// it: on sway (SwaySession) or weston (WestonOutputs), as the desktop's
// user from a copy that user can reach, with what each output must show
// once the saver covers it.
#ifndef QUORVANE_TESTS_SUPPORT_WAYLAND_OUTPUTS_H
#define QUORVANE_TESTS_SUPPORT_WAYLAND_OUTPUTS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/output_desktop.h"
#include "support/program_fixture.h"
#include "support/sway_session.h"
#include "support/unprivileged_user.h"
#include "support/weston_outputs.h"

namespace wayland_test {

using desktop_test::Clock;
using desktop_test::Screenshot;

// Why the output's screenshot is not the saver's picture fitted to it (the
// 640 x 480 display scaled to the output keeping its shape, in the middle,
// black bars beside it), or "" where it is. `desktop` are colours only the
// compositor's desktop shows (its background, a panel): not one pixel of
// them may show.
inline std::string NotThePicture(const std::string& name, const Screenshot& shot,
                                 const std::vector<uint32_t>& desktop) {
  constexpr size_t kManyColours = 64;
  std::ostringstream why;
  why << name << " (" << shot.width << "x" << shot.height << ") ";
  for (uint32_t colour : desktop) {
    size_t seen = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) seen += shot.At(x, y) == colour;
    if (seen > 0) {
      why << "shows the desktop: " << seen << " of " << size_t(shot.width) * shot.height
          << " pixels are its colour " << std::hex << colour;
      return why.str();
    }
  }
  // Where the picture lies: fitted, centred; a pixel of rounding either way.
  const double scale = std::min(shot.width / 640.0, shot.height / 480.0);
  const int w = static_cast<int>(640 * scale), h = static_cast<int>(480 * scale);
  const int left = (shot.width - w) / 2, top = (shot.height - h) / 2;
  for (int y = 0; y < shot.height; y += 3) {
    for (int x = 0; x < shot.width; x += 3) {
      const bool inBar = x < left - 2 || x >= left + w + 2 || y < top - 2 || y >= top + h + 2;
      if (inBar && shot.At(x, y) != 0) {
        why << "is not black at " << x << "," << y << " in a bar (the picture is " << w << "x" << h
            << " at " << left << "," << top << ")";
        return why.str();
      }
    }
  }
  size_t coloured = 0;
  for (int y = top + 2; y < top + h - 2; y += 4)
    for (int x = left + 2; x < left + w - 2; x += 4) coloured += shot.At(x, y) != 0;
  if (shot.Colours() < kManyColours || coloured < 100) {
    why << "does not show the effect under way: " << shot.Colours() << " colours, " << coloured
        << " points of the picture not black";
    return why.str();
  }
  return "";
}

// The desktops the tests run on, by name: "sway" (with its bar where
// asked) or "weston".
inline std::unique_ptr<desktop_test::OutputDesktop> MakeDesktop(const std::string& name,
                                                                bool bar = false) {
  if (name == "sway") {
    desktop_test::SwaySession::Options options;
    options.bar = bar;
    return std::make_unique<desktop_test::SwaySession>(options);
  }
  return std::make_unique<desktop_test::WestonOutputs>();
}

// The program run on a desktop of the fixture's own.
class OutputsProgramTest : public program_test::ProgramTest {
 protected:
  explicit OutputsProgramTest(std::unique_ptr<desktop_test::OutputDesktop> desktop)
      : desktop_(std::move(desktop)), program_copy_(desktop_->Account(), program_test::kProgram) {}

  void SetUp() override {
    if (!desktop_->Running()) {
      if (desktop_->Missing()) GTEST_SKIP() << desktop_->Problem();
      FAIL() << desktop_->Problem();
    }
    ASSERT_FALSE(program_copy_.Path().empty()) << program_copy_.Problem();
    std::error_code ignored;
    std::filesystem::copy_file(QUORVANE_SOURCE_DIR "/tests/sanitizers/lsan_wayland.supp",
                               config_ / "lsan_wayland.supp", ignored);
    GiveTo(desktop_->Account(), config_.path());
  }

  std::map<std::string, std::string> Env(
      std::map<std::string, std::string> more = {}) const override {
    for (const auto& [name, value] : desktop_->ClientEnv()) more[name] = value;
    // A sanitized run as the Wayland runs have it (wayland_run_test.cpp):
    // without libdecor's frame, whose libraries are not built for the
    // sanitizers; ThreadSanitizer without the suppressions that name
    // Mesa's driver, which SDL loads and unloads with the window; SDL's own
    // leaks at the end told apart by whole stacks, from a copy of their
    // suppressions the desktop's user can read.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    if (asan != nullptr || tsan != nullptr) more["SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR"] = "0";
    if (tsan != nullptr) more.emplace("TSAN_OPTIONS", program_test::WithoutSuppressions(tsan));
    if (asan != nullptr) {
      more.emplace("ASAN_OPTIONS", std::string(asan) + ":fast_unwind_on_malloc=0");
      more["LSAN_OPTIONS"] =
          "suppressions=" + (config_ / "lsan_wayland.supp") + ":print_suppressions=0";
    }
    return ProgramTest::Env(std::move(more));
  }

  // The program as the desktop's user, with these arguments.
  void StartAsUser(const std::vector<std::string>& args,
                   std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv{program_copy_.Path()};
    argv.insert(argv.end(), args.begin(), args.end());
    program_ = std::make_unique<desktop_test::Process>(argv, Env(std::move(env)), captures_ / "out",
                                                       captures_ / "err", desktop_->User());
    ASSERT_TRUE(program_->Started()) << program_->Problem();
  }

  // Screenshots of each output named until each shows its picture; what
  // the last ones showed instead ("" when all did). `others` are colours
  // of the desktop's clients that must show nowhere either.
  std::string WaitForPictures(const std::vector<std::string>& outputs,
                              const std::vector<uint32_t>& others = {}) const {
    std::vector<uint32_t> hidden = desktop_->DesktopColours();
    hidden.insert(hidden.end(), others.begin(), others.end());
    std::string problems;
    const auto deadline = Clock::now() + program_test::kHungAfter;
    do {
      problems.clear();
      for (const std::string& output : outputs) {
        Screenshot shot;
        if (!desktop_->Screenshot(output, &shot)) {
          problems += output + ": no screenshot; ";
          continue;
        }
        const std::string why = NotThePicture(output, shot, hidden);
        if (!why.empty()) problems += why + "; ";
      }
      if (problems.empty()) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < deadline);
    return problems;
  }

  // Screenshots of every output until one shows the picture: its name, ""
  // when none did. Where a compositor puts one full-screen window is its
  // own choice (sway 1.7 the first output, 1.10 the output SDL names first).
  std::string WaitForThePictureOnAnOutput() const {
    const auto deadline = Clock::now() + program_test::kHungAfter;
    do {
      for (const std::string& output : OutputNames()) {
        Screenshot shot;
        if (desktop_->Screenshot(output, &shot) &&
            NotThePicture(output, shot, desktop_->DesktopColours()).empty())
          return output;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < deadline);
    return "";
  }

  std::vector<std::string> OutputNames() const {
    std::vector<std::string> names;
    for (const auto& output : desktop_->Outputs()) names.push_back(output.name);
    return names;
  }

  std::unique_ptr<desktop_test::OutputDesktop> desktop_;
  const ProgramForUser program_copy_;
};

// On either compositor, by the test's parameter.
class OnEitherCompositor : public OutputsProgramTest,
                           public testing::WithParamInterface<const char*> {
 protected:
  OnEitherCompositor() : OutputsProgramTest(MakeDesktop(GetParam(), true)) {}
};

// Escape with the pointer (and the focus, where it goes with the pointer)
// on the second output ends the run with status 0: each compositor
// instantiated where its run passes.
class EscapeOnTheSecondOutputTest : public OnEitherCompositor {};

inline std::string CompositorName(const testing::TestParamInfo<const char*>& info) {
  return info.param;
}

// On sway, where the tests reach for its own commands.
class SwayProgramTest : public OutputsProgramTest {
 protected:
  SwayProgramTest() : OutputsProgramTest(MakeDesktop("sway", true)) {}
  desktop_test::SwaySession& sway() { return static_cast<desktop_test::SwaySession&>(*desktop_); }
  const desktop_test::SwaySession& sway() const {
    return static_cast<const desktop_test::SwaySession&>(*desktop_);
  }
};

}  // namespace wayland_test

#endif  // QUORVANE_TESTS_SUPPORT_WAYLAND_OUTPUTS_H
