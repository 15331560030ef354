#include "bench/options.h"

#include <optional>

#include "common/options/help.h"
#include "common/settings/numbers.h"
#include "common/settings/saver_settings.h"

namespace quorvane {

CommandSyntax BenchSyntax(BenchOptions* options, std::optional<int32_t>* particles) {
  return CommandSyntax{
      "bench",
      {
          Decimal("--seconds", kMinBenchSeconds, kMaxBenchSeconds,
                  "a number of seconds from " + ShortestText(kMinBenchSeconds) + " to " +
                      ShortestText(kMaxBenchSeconds),
                  &options->seconds)
              .Help("S", "the length of each timed run, " + ShortestText(kMinBenchSeconds) +
                             " to " + ShortestText(kMaxBenchSeconds) + " (default " +
                             ShortestText(BenchOptions().seconds) + ")"),
          Override(kParticleCount, particles)
              .Help("N", "the number of particles, " + SettingRange(kParticleCount) +
                             " (default " + std::to_string(kDefaultParticles) + ")"),
      }};
}

BenchCommand ParseBenchArguments(const std::vector<std::string>& args) {
  BenchCommand command;
  std::optional<int32_t> particles;
  command.reading = ReadCommandLine(BenchSyntax(&command.options, &particles), args);
  if (particles) command.options.particles = *particles;
  return command;
}

// Where each option's help starts, past the widest name and value.
constexpr size_t kHelpColumn = 19;

std::string BenchUsageText() {
  BenchOptions unused;
  std::optional<int32_t> unusedParticles;
  return "Usage: quorvane bench [--seconds S] [--particles N]\n"
         "\n"
         "Runs the whole effect on the offscreen display with no pacing, frames\n"
         "back to back, and prints the median of " +
         std::to_string(kBenchRuns) +
         " timed runs: frames per second and\n"
         "microseconds per frame.\n"
         "\n"
         "Options:\n" +
         OptionList(BenchSyntax(&unused, &unusedParticles), kHelpColumn) +
         "\n"
         "The stored settings are not used, so that figures from different machines\n"
         "compare. The figures go to standard output; the saver's own lines and\n"
         "the progress go to standard error.\n"
         "\n"
         "Exit status: 0 done, 1 the effect did not run, 2 a wrong command line or\n"
         "no saver add-on.\n"
         "\n"
         "The manual tells more: man quorvane.\n";
}

}  // namespace quorvane
