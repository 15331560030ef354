#include "bench/options.h"

#include <optional>

#include "common/options/numbers.h"
#include "common/settings/saver_settings.h"

namespace quorvane {

BenchCommand ParseBenchArguments(const std::vector<std::string>& args) {
  BenchCommand command;
  BenchOptions& options = command.options;
  std::optional<int32_t> particles;
  const CommandSyntax syntax{
      "bench",
      {
          Decimal("--seconds", kMinBenchSeconds, kMaxBenchSeconds,
                  "a number of seconds from " + ShortestText(kMinBenchSeconds) + " to " +
                      ShortestText(kMaxBenchSeconds),
                  &options.seconds),
          Override(kParticleCount, &particles),
      }};
  command.reading = ReadCommandLine(syntax, args);
  if (particles) options.particles = *particles;
  return command;
}

std::string BenchUsageText() {
  return "Usage: quorvane bench [--seconds S] [--particles N]\n"
         "\n"
         "Runs the whole effect on the offscreen display with no pacing, frames\n"
         "back to back, and prints the median of " +
         std::to_string(kBenchRuns) +
         " timed runs: frames per second and\n"
         "microseconds per frame.\n"
         "\n"
         "Options:\n"
         "  --seconds S      the length of each timed run, " +
         ShortestText(kMinBenchSeconds) + " to " + ShortestText(kMaxBenchSeconds) +
         " (default 2)\n"
         "  --particles N    the number of particles, " + SettingRange(kParticleCount) + " (default " +
         std::to_string(kDefaultParticles) + ")\n"
         "  -h, --help       show this text and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "The stored settings are not used, so that figures from different machines\n"
         "compare. The figures go to standard output; the saver's own lines and\n"
         "the progress go to standard error.\n"
         "\n"
         "Exit status: 0 done, 1 the effect did not run, 2 a wrong command line or\n"
         "no saver add-on.\n";
}

}  // namespace quorvane
