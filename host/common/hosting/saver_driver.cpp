#include "common/hosting/saver_driver.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include <AppDefs.h>
#include <Application.h>
#include <standin/Threads.h>

#include "common/process/report.h"

namespace quorvane {

namespace {

// The platform's screen-saver host draws at this tick.
constexpr std::chrono::milliseconds kFrameTick{50};

void EndApplication(DriveState& state, DriveOutcome outcome) {
  state.outcome.store(outcome);
  be_app->PostMessage(B_QUIT_REQUESTED);
}

}  // namespace

void DriveSaver(std::unique_ptr<BScreenSaver>& saver, HostWindow* window, DriveState& state) {
  BView* view = window->SaverView();
  status_t status = saver->StartSaver(view, false);
  if (status != B_OK) {
    Say("the saver could not start (status " + std::to_string(status) + ")");
    window->Quit();
    saver.reset();
    EndApplication(state, DriveOutcome::kStartFailed);
    return;
  }

  // The view is only touched while its window lives; after the saver has
  // quit the window, its drawing happens on the saver's own display.
  auto next = std::chrono::steady_clock::now();
  for (int32 frame = 0; !state.windowGone.load(); ++frame) {
    saver->Draw(view, frame);
    if (state.windowGone.load() || frame == std::numeric_limits<int32>::max()) break;
    // A late frame moves the tick on rather than making later frames hurry.
    next = std::max(next + kFrameTick, std::chrono::steady_clock::now());
    std::this_thread::sleep_until(next);
  }

  standin::WaitForSpawnedThreads();
  saver.reset();
  EndApplication(state, DriveOutcome::kFinished);
}

}  // namespace quorvane
