// quorvane: the screen-saver host program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/command.h"
#include "config/command.h"
#include "record/command.h"
#include "common/report.h"
#include "run/command.h"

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
  struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
  };
  constexpr Subcommand kSubcommands[] = {
      {"record", quorvane::RunRecordCommand},
      {"config", quorvane::RunConfigCommand},
      {"bench", quorvane::RunBenchCommand},
  };
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (const Subcommand& subcommand : kSubcommands) {
    if (!args.empty() && args.front() == subcommand.name) {
      return FinishOutput(subcommand.run({args.begin() + 1, args.end()}));
    }
  }
  return FinishOutput(quorvane::RunSaverCommand(args));
}
