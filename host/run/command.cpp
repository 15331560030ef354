/*
 * Parses the words of a run, answers those that call for no run, and otherwise starts the saver.
 */
#include "run/command.h"

#include "run/options.h"
#include "run/run.h"

namespace quorvane {

int RunSaverCommand(const std::vector<std::string>& args) {
  const Command command = ParseCommandLine(args);
  if (command.reading.outcome != CommandOutcome::kGo) {
    return AnswerCommandLine(command.reading, "", UsageText());
  }
  return RunSaver(command.options);
}

}  // namespace quorvane
