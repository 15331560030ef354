// A tiling Wayland desktop of the tests' own, as its users run it: sway on
// wlroots' headless backend with the pixman renderer (no GPU, no input
// devices), its outputs of the sizes given side by side, a solid background
// of the test's colour and, where asked, sway's own bar. Its socket and IPC
// socket lie in a runtime folder of its own (mode 0700, its user's).
//
// sway refuses to run as root: where the tests run as root, each session
// runs as an account of its own that no password entry names and no other
// process uses, so that whatever the session starts (an idle daemon's
// `pkill -x quorvane`) reaches nothing outside it. The program is run from
// a copy that account can reach (ProgramForUser).
#ifndef QUORVANE_TESTS_SUPPORT_SWAY_SESSION_H
#define QUORVANE_TESTS_SUPPORT_SWAY_SESSION_H

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/output_desktop.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace desktop_test {

class SwaySession : public OutputDesktop {
 public:
  struct Options {
    // The outputs there at the start, "WIDTHxHEIGHT", left to right.
    std::vector<std::string> outputs{"1920x1080", "1280x1024"};
    // The size an output added during the run gets (AddOutput).
    std::string added = "1600x900";
    // The desktop's background, 0xRRGGBB, on every output.
    uint32_t background = 0xff00ff;
    // sway's bar at the top of every output, of this colour.
    bool bar = false;
    uint32_t barColour = 0x00ff00;
  };

  SwaySession() : SwaySession(Options{}) {}
  explicit SwaySession(Options options);
  ~SwaySession() override;
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  bool Running() const override { return running_; }
  // sway or a tool it needs is not installed: a test skips.
  bool Missing() const override { return missing_; }
  const std::string& Problem() const override { return problem_; }
  const Options& Given() const { return options_; }
  std::vector<uint32_t> DesktopColours() const override {
    std::vector<uint32_t> colours{options_.background};
    if (options_.bar) colours.push_back(options_.barColour);
    return colours;
  }

  // Who the session runs as, for Process: null for the test's own user.
  const UnprivilegedUser& Account() const override { return user_; }
  const std::string& Runtime() const { return runtime_; }
  // A home of the session's user's own.
  std::string Home() const { return home_.path(); }
  // What a client is given to reach the compositor and its IPC, and
  // nothing of X.
  std::map<std::string, std::string> ClientEnv() const override;

  // The outputs as sway tells them now; empty when it does not answer.
  std::vector<OutputState> Outputs() const override;
  // What the output shows (grim -o NAME); false where grim fails.
  bool Screenshot(const std::string& output, desktop_test::Screenshot* shot) const override;
  // An IPC command (swaymsg CMD...); true when sway took it.
  bool Command(const std::vector<std::string>& words) const;
  // A new headless output, of Options::added; its name, "" on failure.
  std::string AddOutput();
  // The keyboard focus and the pointer moved to the middle of that output.
  bool PointAt(const std::string& output) const override;
  // A key pressed and let go as a person's quick press does, through the
  // virtual keyboard sway offers (wtype); true when wtype ran.
  bool PressKey(const std::string& key) const override;
  // A tool run as the session's user with ClientEnv (and `env` over it),
  // at most 30 s; its status and what it printed.
  ToolResult Run(std::vector<std::string> argv,
                 const std::map<std::string, std::string>& env = {}) const;

 private:
  std::string Config() const;
  bool WaitUntilReady();

  Options options_;
  UnprivilegedUser user_;
  TempFolder home_;
  std::string runtime_;
  std::string socket_;
  std::string ipc_;
  std::unique_ptr<Process> sway_;
  std::string problem_;
  bool running_ = false;
  bool missing_ = false;
  int added_ = 0;
};

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_SWAY_SESSION_H
