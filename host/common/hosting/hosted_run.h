// One run of the saver as the platform's screen-saver host makes it: the
// host's application, the add-on and the saver made from it, the host's
// window handed to the saver, the runner thread that drives it, and the end
// of it all. `quorvane run`, `record` and `bench` each add only their own
// parts around it.
#ifndef QUORVANE_HOST_COMMON_HOSTING_HOSTED_RUN_H
#define QUORVANE_HOST_COMMON_HOSTING_HOSTED_RUN_H

#include <functional>
#include <memory>

#include <Application.h>
#include <Message.h>
#include <ScreenSaver.h>

#include "common/hosting/addon.h"
#include "common/hosting/saver_driver.h"

namespace quorvane {

inline constexpr const char* kHostSignature = "application/x-vnd.Quorvane-host";

// What a command runs with the saver; any of them may be left empty.
struct RunCompanions {
  // Just before the host's window is shown, once the mask images are in
  // place: what ends the run or records it is set going here.
  std::function<void()> starting;
  // On a thread of its own, from the window's showing until the effect has
  // ended; the run waits for it.
  std::function<void(const DriveState& state)> beside;
};

class HostedRun {
 public:
  // The host's application. The backend is chosen before.
  HostedRun();
  HostedRun(const HostedRun&) = delete;
  HostedRun& operator=(const HostedRun&) = delete;

  // The add-on from the installed tree; false after saying why it could not
  // be loaded (the commands' status 2).
  bool LoadAddon();

  // The saver from the loaded add-on, made from these settings; null after
  // saying why there is none (the commands' status 1).
  std::unique_ptr<BScreenSaver> MakeSaver(BMessage* settings) const;

  // Runs the saver until its effect has ended, as the host does; closing
  // the desktop window, losing the other program's window, or an ending
  // signal where the command answers them by Escape (ProcessEnding), is
  // Escape meanwhile. True when the effect ran to its end, false when the saver
  // could not start (the driver has said why). If the saver asks the
  // application to quit while it runs, the process ends here with status 1
  // (EndNow, which removes the names of files not finished): the effect's
  // thread may still be running on the add-on's code and globals, so
  // nothing may be torn down by a normal exit.
  bool Run(std::unique_ptr<BScreenSaver> saver, const RunCompanions& companions = {});

 private:
  BApplication application_;
  std::unique_ptr<SaverAddon> addon_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_HOSTING_HOSTED_RUN_H
