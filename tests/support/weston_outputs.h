// Weston with several outputs of different sizes, as the sway session has
// them: its x11 backend (weston 10's headless backend makes one output
// only), one window an output, the windows side by side in an Xvfb of the
// test's own, with the pixman renderer. Screenshots, the pointer and typed
// keys go through the Xvfb, the keyboard to whatever weston focuses. The
// desktop shell's background and panel are of the test's colours.
#ifndef QUORVANE_TESTS_SUPPORT_WESTON_OUTPUTS_H
#define QUORVANE_TESTS_SUPPORT_WESTON_OUTPUTS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/output_desktop.h"
#include "support/temp_folder.h"

namespace desktop_test {

class WestonOutputs : public OutputDesktop {
 public:
  struct Options {
    std::vector<std::string> outputs{"1920x1080", "1280x1024"};
    uint32_t background = 0xff00ff;
    uint32_t panel = 0x00ff00;
  };

  WestonOutputs() : WestonOutputs(Options{}) {}
  explicit WestonOutputs(Options options);
  ~WestonOutputs() override;
  WestonOutputs(const WestonOutputs&) = delete;
  WestonOutputs& operator=(const WestonOutputs&) = delete;

  bool Running() const override { return running_; }
  bool Missing() const override { return missing_; }
  const std::string& Problem() const override { return problem_; }
  const UnprivilegedUser& Account() const override { return user_; }
  std::map<std::string, std::string> ClientEnv() const override;
  std::vector<OutputState> Outputs() const override;
  bool Screenshot(const std::string& output, desktop_test::Screenshot* shot) const override;
  bool PointAt(const std::string& output) const override;
  bool PressKey(const std::string& key) const override;
  std::vector<uint32_t> DesktopColours() const override {
    return {options_.background, options_.panel};
  }
  // Whether weston keeps a full screen above its panel on every output:
  // weston 10 does; from 11 its desktop shell keeps only the focused
  // output's full screen above the panel, whatever the client asks, so the
  // panel shows over the others.
  bool KeepsEveryFullScreenAboveItsPanel() const { return major_ != 0 && major_ <= 10; }
  const std::string& Display() const { return xvfb_->Display(); }

 private:
  static inline const std::string kSocket = "quorvane-test-outputs";

  Options options_;
  UnprivilegedUser user_;
  std::unique_ptr<Xvfb> xvfb_;
  TempFolder folder_;
  std::string runtime_;
  std::unique_ptr<Process> weston_;
  std::string problem_;
  bool running_ = false;
  // weston's major version, from `weston --version`; 0 where unknown.
  int major_ = 0;
  bool missing_ = false;
};

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_WESTON_OUTPUTS_H
