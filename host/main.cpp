// quorvane: the screen-saver host program.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <standin/Backend.h>
#include <standin/Threads.h>

#include "bench/bench.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "common/process/standard_output.h"
#include "common/process/standard_streams.h"
#include "config/config.h"
#include "record/record.h"
#include "run/run.h"

namespace {

// Whatever the saver printed must really have reached standard output before
// the status says all went well.
int FinishOutput(int status) {
  if (const int failure = quorvane::FinishStandardOutput()) {
    quorvane::Say(quorvane::Because("cannot write to standard output", failure));
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::OpenClosedStandardStreams();
  quorvane::WatchStandardOutput();
  // The desktop display's faults that it cannot go on from end the program
  // in one line of its own and status 1, not in Xlib's report of several; so
  // does a thread of the kits' that the system would not start, which the
  // run would otherwise wait for forever.
  standin::OnDisplayFault(quorvane::EndWithLine);
  standin::OnThreadRefused(quorvane::EndWithLine);
  standin::OnDisplayWarning([](const std::string& line) { quorvane::Say(line); });
  using quorvane::AskedToEnd;
  struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
    // A command that shows something Escape ends answers a signal with it;
    // one that shows nothing ends as any program does.
    AskedToEnd asked;
  };
  constexpr Subcommand kSubcommands[] = {
      {"record", quorvane::RunRecordCommand, AskedToEnd::kByItsDefault},
      {"config", quorvane::RunConfigCommand, AskedToEnd::kByEscape},
      {"bench", quorvane::RunBenchCommand, AskedToEnd::kByItsDefault},
  };
  constexpr Subcommand kRun{"", quorvane::RunSaverCommand, AskedToEnd::kByEscape};
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Subcommand* chosen = &kRun;
  for (const Subcommand& subcommand : kSubcommands) {
    if (!args.empty() && args.front() == subcommand.name) chosen = &subcommand;
  }
  if (chosen != &kRun) args.erase(args.begin());
  // Before the first thread, so that none of them takes the signals.
  const quorvane::ProcessEnding ending(chosen->asked);
  return FinishOutput(chosen->run(args));
}
