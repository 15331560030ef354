#include "bench/timed_runs.h"

#include <Message.h>
#include <standin/Backend.h>
#include <standin/Offscreen.h>
#include <standin/Threads.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/hosting/hosted_run.h"
#include "common/hosting/escape_key.h"
#include "common/process/report.h"
#include "common/settings/user_settings.h"

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

// The first frames fill the caches and the spark list; they are not timed.
constexpr std::chrono::milliseconds kWarmUp{200};
constexpr std::chrono::milliseconds kPoll{5};
constexpr std::chrono::milliseconds kCheckEvery{50};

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
  HostedRun host;
  if (!host.LoadAddon()) return 2;
  BMessage settings = OverriddenSettings(BMessage(), std::nullopt, options.particles);
  std::unique_ptr<BScreenSaver> saver = host.MakeSaver(&settings);
  if (!saver) return 1;

  bool measured = false;
  RunCompanions companions;
  companions.beside = [&](const DriveState& state) {
    standin::NameCurrentThread("bench timing");
    measured = Measure(options, progress, state, rates);
  };
  if (!host.Run(std::move(saver), companions)) return 1;  // the driver said why
  if (!measured) {
    Say("the effect ended before its timed runs were done");
    return 1;
  }
  return 0;
}

}  // namespace quorvane
