// The saver's preferences window: a frame around the view that the saver
// builds its panel in, a line about the preview, and a Test button.
// Closing it, Escape, or an ending signal (which presses Escape in it)
// saves what the panel holds.
#ifndef QUORVANE_HOST_CONFIG_WINDOW_H
#define QUORVANE_HOST_CONFIG_WINDOW_H

#include <atomic>
#include <optional>
#include <string>

#include <Message.h>
#include <ScreenSaver.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include "common/process/ending.h"
#include "config/saver_process.h"

namespace quorvane {

inline constexpr const char* kConfigWindowTitle = "Blur - Quorvane preferences";

// Where the window keeps the settings: the file, and what it held, so that
// fields the saver does not know are kept.
struct SettingsStore {
  std::string path;
  BMessage stored;
};

class ConfigWindow : public BWindow {
 public:
  // The saver must outlive the window. `gone` is raised once the window and
  // every view in it are destroyed; `status` becomes 1 if saving failed.
  ConfigWindow(BScreenSaver* saver, SettingsStore store, std::atomic<bool>& gone,
               std::atomic<int>& status);
  ~ConfigWindow() override;

  // The view handed to the saver's StartConfig.
  BView* ConfigView() const { return config_; }
  // Whether the saver took the preview; the window says so when it did not.
  void SetPreviewTaken(bool taken);

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

 private:
  bool Save();

  BScreenSaver* saver_;
  SettingsStore store_;
  std::atomic<bool>& gone_;
  std::atomic<int>& status_;
  SaverProcess testRun_;
  // Made with the window and gone before any of it goes.
  std::optional<EscapeOnSignal> escapeOnSignal_;
  BView* root_;  // owned by the window once added
  BView* config_;
  BStringView* preview_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_WINDOW_H
