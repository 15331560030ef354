#include "common/hosting/hosted_run.h"

#include <thread>

#include <Rect.h>
#include <standin/Backend.h>
#include <standin/Threads.h>

#include "common/hosting/escape_key.h"
#include "common/hosting/host_window.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "common/process/thread_start.h"
#include "common/settings/mask_images.h"

namespace quorvane {

namespace {

// While a run goes on, a saver's display that ends without a key ends the
// run the way the saver knows: closing the window is a mouse user's Escape,
// and with the other program's window gone there is nothing left to show.
class EscapeWhenTheDisplayEnds {
 public:
  EscapeWhenTheDisplayEnds() {
    standin::OnDisplayEnded([](standin::DisplayEnd) { PressEscapeAtRetrace(0); });
  }
  ~EscapeWhenTheDisplayEnds() { standin::OnDisplayEnded(nullptr); }
  EscapeWhenTheDisplayEnds(const EscapeWhenTheDisplayEnds&) = delete;
  EscapeWhenTheDisplayEnds& operator=(const EscapeWhenTheDisplayEnds&) = delete;
};

}  // namespace

HostedRun::HostedRun() : application_(kHostSignature) {}

bool HostedRun::LoadAddon() {
  addon_ = LoadInstalledAddon();
  return addon_ != nullptr;
}

std::unique_ptr<BScreenSaver> HostedRun::MakeSaver(BMessage* settings) const {
  return addon_->MakeSaver(settings);
}

bool HostedRun::Run(std::unique_ptr<BScreenSaver> saver, const RunCompanions& companions) {
  const EscapeWhenTheDisplayEnds endings;
  // Pressed at once and never let go: the effect polls the key once a frame,
  // and a key released before that would be missed. With no full-screen
  // window yet, the press waits for the one to come.
  const EscapeOnSignal escapeOnSignal([] { PressEscapeAtRetrace(0); });
  {
    const UnbrokenStep writing;
    ProvideShippedMaskImages();
  }
  if (companions.starting) companions.starting();

  DriveState state;
  // The size of the saver's display, 640 x 480.
  auto* window = new HostWindow(BRect(100, 100, 739, 579), state.windowGone);
  window->Show();
  std::thread runner = StartThread("saver driver", [&] {
    standin::NameCurrentThread("saver driver");
    DriveSaver(saver, window, state);
  });
  std::thread beside;
  if (companions.beside) {
    beside = StartThread("bench timing", [&] { companions.beside(state); });
  }
  application_.Run();

  if (state.outcome.load() == DriveOutcome::kRunning) {
    Say("the saver asked the application to quit before its run ended");
    EndNow(1);
  }
  runner.join();
  if (beside.joinable()) beside.join();
  return state.outcome.load() == DriveOutcome::kFinished;
}

}  // namespace quorvane
