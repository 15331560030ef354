// The host's runner thread: starts the saver in the host's window and calls
// its Draw at the host's steady frame tick until the saver has taken the
// screen, then waits for the saver's effect to end and ends the application.
#ifndef QUORVANE_HOST_COMMON_HOSTING_SAVER_DRIVER_H
#define QUORVANE_HOST_COMMON_HOSTING_SAVER_DRIVER_H

#include <atomic>
#include <cstdint>
#include <memory>

#include <ScreenSaver.h>

#include "common/hosting/host_window.h"

namespace quorvane {

enum class DriveOutcome : int32_t { kRunning, kFinished, kStartFailed };

struct DriveState {
  std::atomic<bool> windowGone{false};  // raised by the HostWindow
  std::atomic<DriveOutcome> outcome{DriveOutcome::kRunning};
};

// Runs on a thread of the host's own, never the window's: the saver quits the
// window from inside Draw and carries on, which the window's own thread could
// not survive. Deletes the saver once its threads have ended, sets
// state.outcome and then asks be_app to quit. The window must be shown.
void DriveSaver(std::unique_ptr<BScreenSaver>& saver, HostWindow* window, DriveState& state);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_HOSTING_SAVER_DRIVER_H
