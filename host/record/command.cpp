#include "record/command.h"

#include <unistd.h>

#include "record/options.h"
#include "record/run.h"
#include "common/report.h"

namespace quorvane {

int RunRecordCommand(const std::vector<std::string>& args) {
  RecordCommand command = ParseRecordArguments(args);
  if (command.reading.outcome != CommandOutcome::kGo) {
    return AnswerCommandLine(command.reading, "record", RecordUsageText());
  }
  if (command.options.out == "-" && isatty(STDOUT_FILENO) == 1) {
    // Image bytes would only garble the terminal.
    Say("standard output is a terminal: send it to a file or a program, or give --out FILE");
    return 2;
  }
  return RecordEffect(command.options);
}

}  // namespace quorvane
