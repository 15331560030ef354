#include "bench/run.h"

#include <Application.h>
#include <Message.h>
#include <standin/Backend.h>
#include <standin/Offscreen.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/addon.h"
#include "common/escape_key.h"
#include "common/host_window.h"
#include "common/mask_images.h"
#include "common/user_settings.h"
#include "common/report.h"
#include "common/saver_driver.h"

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSignature = "application/x-vnd.Quorvane-host";
// The first frames fill the caches and the spark list; they are not timed.
constexpr std::chrono::milliseconds kWarmUp{200};
constexpr std::chrono::milliseconds kPoll{5};
constexpr std::chrono::milliseconds kCheckEvery{50};

std::unique_ptr<BScreenSaver> MakeSaver(const BenchOptions& options,
                                        std::unique_ptr<SaverAddon>* addon, int* status) {
  *addon = LoadInstalledAddon();
  if (!*addon) {
    *status = 2;
    return nullptr;
  }
  BMessage settings = OverriddenSettings(BMessage(), std::nullopt, options.particles);
  *status = 1;
  return (*addon)->MakeSaver(&settings);
}

bool StillRunning(const DriveState& state) {
  return state.outcome.load() == DriveOutcome::kRunning;
}

// Sleeps until the deadline in short steps, so that an effect that ends
// early is not waited out; false when it has ended.
bool RunningUntil(Clock::time_point deadline, const DriveState& state) {
  while (StillRunning(state)) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return true;
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kCheckEvery));
  }
  return false;
}

// On a thread of its own while the effect draws: the frames it shows in each
// timed run are the retrace waits made meanwhile, one per flip. Ends the
// effect with Escape once the runs are done; false when the effect ended
// first.
bool Measure(const BenchOptions& options, const BenchProgress& progress, const DriveState& state,
             std::vector<double>* rates) {
  while (StillRunning(state) && standin::offscreen::RetraceCount() == 0) {
    std::this_thread::sleep_for(kPoll);
  }
  if (!RunningUntil(Clock::now() + kWarmUp, state)) return false;
  const auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(options.seconds));
  for (int run = 1; run <= kBenchRuns; ++run) {
    const int64 before = standin::offscreen::RetraceCount();
    const Clock::time_point start = Clock::now();
    if (!RunningUntil(start + length, state)) return false;
    const int64 after = standin::offscreen::RetraceCount();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    rates->push_back(static_cast<double>(after - before) / elapsed);
    if (progress) progress(run, rates->back());
  }
  PressEscapeOffscreen();
  return true;
}

}  // namespace

int RunBench(const BenchOptions& options, const BenchProgress& progress,
             std::vector<double>* rates) {
  rates->clear();
  standin::UseBackend(standin::BackendKind::kOffscreen);
  BApplication application(kSignature);
  std::unique_ptr<SaverAddon> addon;
  int status = 0;
  std::unique_ptr<BScreenSaver> saver = MakeSaver(options, &addon, &status);
  if (!saver) return status;
  ProvideShippedMaskImages();

  DriveState state;
  auto* window = new HostWindow(BRect(100, 100, 739, 579), state.windowGone);
  window->Show();
  std::thread runner([&] { DriveSaver(saver, window, state); });
  bool measured = false;
  std::thread meter([&] { measured = Measure(options, progress, state, rates); });
  be_app->Run();

  if (StillRunning(state)) {
    // The effect's thread may still be running on the add-on's code and
    // globals, so nothing may be torn down by a normal exit.
    Say("the saver asked the application to quit before its run ended");
    std::fflush(nullptr);
    _exit(1);
  }
  runner.join();
  meter.join();
  if (state.outcome.load() != DriveOutcome::kFinished) return 1;  // the driver said why
  if (!measured) {
    Say("the effect ended before its timed runs were done");
    return 1;
  }
  return 0;
}

}  // namespace quorvane
