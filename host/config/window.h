// The saver's preferences window: a frame around the view that the saver
// builds its panel in, a line about the preview, and a Test button.
// Closing it, Escape, or an ending signal (which presses Escape in it)
// saves what was changed on the panel, and only that: the settings file as
// it is then, which a config --set or another window may have changed
// since the window opened, keeps everything else.
#ifndef QUORVANE_HOST_CONFIG_WINDOW_H
#define QUORVANE_HOST_CONFIG_WINDOW_H

#include <atomic>
#include <cstdint>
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

class ConfigWindow : public BWindow {
 public:
  // The saver, made with the settings of the file at `settingsPath`, must
  // outlive the window. `gone` is raised once the window and every view in
  // it are destroyed; `status` becomes 1 if saving failed.
  ConfigWindow(BScreenSaver* saver, std::string settingsPath, std::atomic<bool>& gone,
               std::atomic<int>& status);
  ~ConfigWindow() override;

  // The view handed to the saver's StartConfig.
  BView* ConfigView() const { return config_; }
  // Whether the saver took the preview; the window says so when it did not.
  void SetPreviewTaken(bool taken);

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

 private:
  // One setting as the window knows the file to hold it: as it was when the
  // window opened, beside what the panel's slider stores for that value
  // while the user leaves it alone (each slider stores its own reading of
  // its setting whenever either of them moves), until the window writes it.
  template <typename T>
  struct Known {
    T opened;
    T untouched;
    std::optional<T> written;
    // `now`, when it is a change that the file does not hold yet.
    std::optional<T> Change(T now) const {
      const bool changed = written ? now != *written : now != opened && now != untouched;
      return changed ? std::optional<T>(now) : std::nullopt;
    }
  };

  // Writes the settings changed on the panel over the file as it is now;
  // true when they were written, or none was changed.
  bool Save();

  BScreenSaver* saver_;
  std::string path_;
  Known<float> contrast_{};
  Known<int32_t> particles_{};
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
