// quorvane: the screen-saver host program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/command.h"
#include "config/command.h"
#include "run/options.h"
#include "record/command.h"
#include "common/report.h"
#include "run/run.h"

namespace {

// Whatever the saver printed must really have reached standard output before
// the status says all went well.
int FinishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    quorvane::Say(std::string("cannot write to standard output: ") + std::strerror(errno));
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!args.empty() && args.front() == "bench") {
    return FinishOutput(quorvane::RunBenchCommand({args.begin() + 1, args.end()}));
  }
  if (!args.empty() && args.front() == "record") {
    return FinishOutput(quorvane::RunRecordCommand({args.begin() + 1, args.end()}));
  }
  if (!args.empty() && args.front() == "config") {
    return FinishOutput(quorvane::RunConfigCommand({args.begin() + 1, args.end()}));
  }
  quorvane::Command command = quorvane::ParseCommandLine(args);
  switch (command.action) {
    case quorvane::Action::kHelp:
      std::fputs(quorvane::UsageText().c_str(), stdout);
      return FinishOutput(0);
    case quorvane::Action::kVersion:
      std::printf("quorvane %s\n", QUORVANE_VERSION);
      return FinishOutput(0);
    case quorvane::Action::kUsageError:
      quorvane::Say(command.error);
      std::fputs("Try 'quorvane --help'.\n", stderr);
      return 2;
    case quorvane::Action::kRun:
      break;
  }
  return FinishOutput(quorvane::RunSaver(command.options));
}
