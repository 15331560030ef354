// `quorvane record`: reads its command line and makes the recording: the saver
// run on the offscreen display on simulated time, every frame it shows handed
// to the encoder, the file put in place at the end.
#ifndef QUORVANE_HOST_RECORD_RECORD_H
#define QUORVANE_HOST_RECORD_RECORD_H

#include <string>
#include <vector>

namespace quorvane {

// args are the words after "record". Returns the exit status: 0 done (or
// --help), 1 the recording failed, 2 a wrong command line or no add-on.
int RunRecordCommand(const std::vector<std::string>& args);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_RECORD_H
