// The timed runs of `quorvane bench`: the saver run as the host would on the
// offscreen display, whose retrace waits return at once, so that the effect
// draws frames back to back on the real clock.
#ifndef QUORVANE_HOST_BENCH_TIMED_RUNS_H
#define QUORVANE_HOST_BENCH_TIMED_RUNS_H

#include <functional>
#include <vector>

#include "bench/options.h"

namespace quorvane {

// Told after each timed run: its number from 1, and its frames per second.
using BenchProgress = std::function<void(int run, double framesPerSecond)>;

// Fills *rates with the frames per second of kBenchRuns runs of
// options.seconds each, taken back to back in one run of the effect once it
// is under way. Returns the exit status: 0 done, 1 the effect did not run
// through, 2 the add-on could not be loaded. Problems are told on standard
// error.
int RunBench(const BenchOptions& options, const BenchProgress& progress,
             std::vector<double>* rates);

}  // namespace quorvane

#endif  // QUORVANE_HOST_BENCH_TIMED_RUNS_H
