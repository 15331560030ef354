#include "config/preferences.h"

#include <atomic>
#include <memory>
#include <string>

#include <Application.h>
#include <standin/Backend.h>
#include <standin/ViewWindows.h>

#include "common/hosting/addon.h"
#include "common/hosting/display_closer.h"
#include "common/process/report.h"
#include "common/settings/user_settings.h"
#include "config/window.h"

namespace quorvane {

namespace {

constexpr const char* kSignature = "application/x-vnd.Quorvane-preferences";

}  // namespace

int RunConfigWindow() {
  // The signals are watched from main on: a signal closes the window as
  // Escape in it does, and ends the process at once while there is no
  // window yet.
  std::string why;
  standin::DesktopOptions desktop;
  desktop.viewWindows = true;
  if (!standin::UseBackend(standin::BackendKind::kSdl, desktop, &why)) {
    if (why.empty()) why = "no desktop display answers";
    Say("no desktop display for the preferences window (" + why +
        "); use 'quorvane config --show' to see the settings and 'quorvane config --set "
        "palpower=2.5 --set num_p=400' to change them");
    return 1;
  }
  DisplayCloser closer;
  BApplication application(kSignature);

  const UserSettings loaded =
      LoadUserSettings("; the settings cannot be kept", SettingsAccess::kWrites);
  if (loaded.path.empty() || !loaded.writable) return 1;

  const std::unique_ptr<SaverAddon> addon = LoadInstalledAddon();
  if (!addon) return 2;
  BMessage settings(loaded.message);
  std::unique_ptr<BScreenSaver> saver = addon->MakeSaver(&settings);
  if (!saver) return 1;

  std::atomic<bool> gone{false};
  std::atomic<int> status{0};
  auto* window = new ConfigWindow(saver.get(), loaded.path, gone, status);
  standin::DrawViews(window);
  window->Lock();
  // The host offers the preview first; a saver that refuses it is only
  // seen through Test.
  const bool previewTaken = saver->StartSaver(window->ConfigView(), true) == B_OK;
  if (previewTaken) saver->StopSaver();
  window->SetPreviewTaken(previewTaken);
  saver->StartConfig(window->ConfigView());
  window->Unlock();
  window->Show();

  application.Run();
  // The panel's views run the add-on's code; it stays loaded until they
  // have gone.
  gone.wait(false);
  return status.load();
}

}  // namespace quorvane
