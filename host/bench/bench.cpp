#include "bench/bench.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "bench/options.h"
#include "bench/timed_runs.h"
#include "common/process/report.h"
#include "common/process/standard_output.h"

namespace quorvane {

namespace {

// While it lives, the saver's own lines (its banner, credit and frame rate)
// go to standard error, so that standard output carries the figures alone.
class SaverLinesToStandardError {
 public:
  SaverLinesToStandardError() {
    std::string failed;  // then the lines stay where they were
    saved_ = SetStandardOutputAside(&failed);
  }
  ~SaverLinesToStandardError() {
    std::fflush(stdout);
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  SaverLinesToStandardError(const SaverLinesToStandardError&) = delete;
  SaverLinesToStandardError& operator=(const SaverLinesToStandardError&) = delete;

 private:
  int saved_ = -1;
};

// One line rewritten in place while the runs go on, on a terminal only.
BenchProgress ProgressOnTerminal() {
  if (isatty(STDERR_FILENO) != 1) return nullptr;
  return [](int run, double rate) {
    char line[96];
    std::snprintf(line, sizeof line, "\rquorvane: run %d of %d: %.1f frames per second\033[K%s",
                  run, kBenchRuns, rate, run == kBenchRuns ? "\n" : "");
    std::fputs(line, stderr);
    std::fflush(stderr);
  };
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int RunBenchCommand(const std::vector<std::string>& args) {
  const BenchCommand command = ParseBenchArguments(args);
  if (command.reading.outcome != CommandOutcome::kGo) {
    return AnswerCommandLine(command.reading, "bench", BenchUsageText());
  }
  const BenchOptions& options = command.options;
  std::vector<double> rates;
  int status;
  {
    SaverLinesToStandardError redirect;
    status = RunBench(options, ProgressOnTerminal(), &rates);
  }
  if (status != 0) return status;
  const double rate = Median(rates);
  if (rate <= 0) {
    Say("the effect showed no frame in a timed run");
    return 1;
  }
  std::printf("%d particles, median of %d runs of %g s each\n", options.particles, kBenchRuns,
              options.seconds);
  std::printf("frames per second: %.1f\n", rate);
  std::printf("microseconds per frame: %.1f\n", 1e6 / rate);
  return 0;
}

}  // namespace quorvane
