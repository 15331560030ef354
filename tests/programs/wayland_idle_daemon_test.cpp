// The quorvane program started by a Wayland desktop's idle daemon, as its
// users run it: swayidle with the README's line on sway (headless,
// pixman). The saver starts after the timeout and is gone after the first
// input, with nothing of it left running.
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
using desktop_test::SessionProcess;

// The idle daemon on sway.
class SwayIdleTest : public wayland_test::SwayProgramTest {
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

TEST_F(SwayIdleTest, StartedBySwayidleTheSaverComesAfterTheTimeoutAndGoesAtTheFirstInput) {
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
  ASSERT_NE(WaitForThePictureOnAnOutput(), "") << "no output shows the picture\n" << Err();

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

}  // namespace
