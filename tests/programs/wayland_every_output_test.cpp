// The quorvane program covering every output of a Wayland desktop, as
// their users run them: sway (headless, pixman) with two outputs of
// different sizes and its bar on each, and weston's desktop shell with the
// same two outputs and its panel. Each output shows the picture
// fitted to it with its own bars, over the bar, and nothing of the desktop
// (its background and the bar's colour show nowhere); Escape with the
// pointer and the focus on the second output ends the run with status 0;
// an output added during the run gets its picture; no output's mode
// changes. And the idle daemon, started as the README gives its line:
// the saver starts after the timeout and is gone after the first input,
// with nothing of it left running.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/program_fixture.h"
#include "support/wayland_outputs.h"

namespace {

using desktop_test::Clock;
using desktop_test::OutputState;
using desktop_test::SessionProcess;
using wayland_test::EscapeOnTheSecondOutputTest;

class EveryOutputTest : public wayland_test::OnEitherCompositor {};

// Outputs added during a run, and the idle daemon: sway's own.
class SwayOutputsTest : public wayland_test::SwayProgramTest {
 protected:
  // The processes of the session that are not the compositor's own.
  std::vector<SessionProcess> Clients() const {
    static const std::set<std::string> compositor{"sway", "swaybg", "swaybar"};
    std::vector<SessionProcess> clients;
    for (const SessionProcess& process : desktop_test::ProcessesOfTheSession(sway().Runtime())) {
      if (compositor.count(process.name) == 0) clients.push_back(process);
    }
    return clients;
  }

  // What the compositor says of idle inhibitors: a window that holds one
  // keeps the idle daemon from seeing the user come back.
  std::string Inhibitors() const {
    const std::string tree = sway().Run({"swaymsg", "-r", "-t", "get_tree"}).out;
    return tree.find("\"inhibit_idle\": true") != std::string::npos
               ? " (a window of the saver holds an idle inhibitor, so the compositor tells the "
                 "idle daemon of no input)"
               : "";
  }
};

std::string Names(const std::vector<SessionProcess>& processes) {
  std::string names;
  for (const SessionProcess& process : processes)
    names += process.name + "[" + std::to_string(process.pid) + "] ";
  return names;
}

TEST_P(EveryOutputTest, EveryOutputShowsItsPictureFittedOverTheBarAndNothingOfTheDesktop) {
  const std::vector<OutputState> before = desktop_->Outputs();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
  EXPECT_EQ(WaitForPictures(OutputNames()), "") << Err();
  EXPECT_EQ(desktop_->Outputs(), before);
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  EXPECT_EQ(desktop_->Outputs(), before);
}

TEST_F(SwayOutputsTest, AnOutputAddedDuringTheRunGetsItsPicture) {
  const std::vector<OutputState> before = desktop_->Outputs();
  ASSERT_NO_FATAL_FAILURE(StartAsUser({}));
  ASSERT_EQ(WaitForPictures({before[0].name}), "") << Err();
  const std::string added = sway().AddOutput();
  ASSERT_NE(added, "");
  EXPECT_EQ(WaitForPictures({added}), "") << Err();
  EXPECT_EQ(WaitForPictures(OutputNames()), "") << Err();
  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(program_test::kHungAfter), 0) << Err();
  std::vector<OutputState> after = desktop_->Outputs();
  ASSERT_EQ(after.size(), 3u);
  after.pop_back();
  EXPECT_EQ(after, before);
}

// The README's swayidle line, the timeout shortened: the line a user puts
// in sway's config, run as sway's `exec` runs it.
std::string TheReadmesIdleLine(int timeout) {
  std::ifstream readme(QUORVANE_SOURCE_DIR "/README.md");
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("swayidle ", 0) != 0) continue;
    return std::regex_replace(line, std::regex("timeout [0-9]+"),
                              "timeout " + std::to_string(timeout),
                              std::regex_constants::format_first_only);
  }
  return "";
}

TEST_F(SwayOutputsTest, StartedBySwayidleTheSaverComesAfterTheTimeoutAndGoesAtTheFirstInput) {
  // The line's `pkill -x quorvane` reaches every run of its user: only an
  // account of the session's own keeps it from the test user's other runs.
  if (!sway().Account().other)
    GTEST_SKIP() << "the idle daemon's pkill would reach this user's runs outside the session; "
                    "it runs where the tests run as root";
  constexpr int kTimeout = 3;
  const std::string line = TheReadmesIdleLine(kTimeout);
  ASSERT_NE(line, "") << "the README gives no swayidle line";
  // The program by its name, from the copy the session's user can run.
  const std::string bin = std::filesystem::path(program_copy_.Path()).parent_path().string();
  const char* path = std::getenv("PATH");
  std::map<std::string, std::string> env =
      Env({{"PATH", bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")}});
  const auto started = Clock::now();
  desktop_test::Process daemon({"/bin/sh", "-c", "exec " + line}, env, captures_ / "out",
                               captures_ / "err", sway().User(), SIGTERM);
  ASSERT_TRUE(daemon.Started()) << daemon.Problem();

  pid_t saver = 0;
  const auto deadline = started + std::chrono::seconds(kTimeout) + program_test::kHungAfter;
  while (saver == 0 && Clock::now() < deadline) {
    for (const SessionProcess& process : Clients()) {
      if (process.name == "quorvane") saver = process.pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(saver, 0) << "swayidle started no saver\n" << Err();
  EXPECT_GE(Clock::now() - started,
            std::chrono::seconds(kTimeout) - std::chrono::milliseconds(200));
  ASSERT_EQ(WaitForPictures({desktop_->Outputs()[0].name}), "") << Err();

  // A key that is not the saver's own Escape: the daemon's resume ends it.
  ASSERT_TRUE(desktop_->PressKey("a"));
  const auto typed = Clock::now();
  const auto running = [&] {
    for (const SessionProcess& process : Clients())
      if (process.pid == saver) return true;
    return false;
  };
  while (running() && Clock::now() - typed < program_test::kHungAfter) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool gone = !running();
  daemon.Signal(SIGTERM);
  EXPECT_EQ(daemon.Wait(program_test::kHungAfter), 0) << Err();
  EXPECT_TRUE(gone) << "the saver still runs after the first input" << Inhibitors() << "\n"
                    << Err();
  // Nothing of the daemon or the saver (nor the shell swayidle runs its
  // commands in) stays running.
  const auto settled = Clock::now();
  while (!Clients().empty() && Clock::now() - settled < program_test::kHungAfter) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Names(Clients()), "") << Err();
}

INSTANTIATE_TEST_SUITE_P(Compositors, EveryOutputTest, testing::Values("sway", "weston"),
                         wayland_test::CompositorName);
// Escape with the pointer and the focus on sway's second output; weston,
// whose keyboard focus is one for the seat, has it already.
INSTANTIATE_TEST_SUITE_P(Sway, EscapeOnTheSecondOutputTest, testing::Values("sway"),
                         wayland_test::CompositorName);

}  // namespace
