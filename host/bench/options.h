// The command line of `quorvane bench`: how long each timed run lasts and
// how many particles the effect draws.
#ifndef QUORVANE_HOST_BENCH_OPTIONS_H
#define QUORVANE_HOST_BENCH_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/options/command_line.h"
#include "common/settings/saver_settings.h"

namespace quorvane {

inline constexpr int32_t kBenchRuns = 5;
inline constexpr double kMinBenchSeconds = 0.05;
inline constexpr double kMaxBenchSeconds = 3600;

struct BenchOptions {
  double seconds = 2;       // of each timed run
  int32_t particles = kDefaultParticles;
};

using BenchCommand = ParsedCommand<BenchOptions>;

// Bench's table of options, each row bound to its member of *options, the
// count to *particles.
CommandSyntax BenchSyntax(BenchOptions* options, std::optional<int32_t>* particles);

// args are the words after "bench".
BenchCommand ParseBenchArguments(const std::vector<std::string>& args);

std::string BenchUsageText();

}  // namespace quorvane

#endif  // QUORVANE_HOST_BENCH_OPTIONS_H
