#include "record/command.h"

#include <unistd.h>

#include <cstdio>

#include "record/options.h"
#include "record/run.h"
#include "common/report.h"

namespace quorvane {

int RunRecordCommand(const std::vector<std::string>& args) {
  RecordCommand command = ParseRecordArguments(args);
  switch (command.action) {
    case RecordAction::kHelp:
      std::fputs(RecordUsageText().c_str(), stdout);
      return 0;
    case RecordAction::kUsageError:
      Say(command.error + "; see 'quorvane record --help'");
      return 2;
    case RecordAction::kRecord:
      break;
  }
  if (command.options.out == "-" && isatty(STDOUT_FILENO) == 1) {
    // Image bytes would only garble the terminal.
    Say("standard output is a terminal: send it to a file or a program, or give --out FILE");
    return 2;
  }
  return RecordEffect(command.options);
}

}  // namespace quorvane
