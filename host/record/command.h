// `quorvane record`: reads its command line and makes the recording.
#ifndef QUORVANE_HOST_RECORD_COMMAND_H
#define QUORVANE_HOST_RECORD_COMMAND_H

#include <string>
#include <vector>

namespace quorvane {

// args are the words after "record". Returns the exit status: 0 done (or
// --help), 1 the recording failed, 2 a wrong command line or no add-on.
int RunRecordCommand(const std::vector<std::string>& args);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_COMMAND_H
