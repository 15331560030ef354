// Standard output that remembers why it failed. The saver flushes its lines
// in the middle of a run, and by the time the run ends and the host asks
// whether they arrived, errno says something about a later, unrelated call.
#ifndef QUORVANE_HOST_COMMON_PROCESS_STANDARD_OUTPUT_H
#define QUORVANE_HOST_COMMON_PROCESS_STANDARD_OUTPUT_H

#include <string>

namespace quorvane {

// Puts stdout on a stream of the same buffering that writes to descriptor 1
// and keeps the error of the first write that failed. Call it first thing,
// before anything is written.
void WatchStandardOutput();

// Flushes stdout; 0 when all that was written reached descriptor 1, else the
// error number of the first write that failed.
int FinishStandardOutput();

// Once stdout is flushed, moves what descriptor 1 writes into to a new
// descriptor (3 or above, closed on exec) and points descriptor 1 at
// standard error: the saver's own lines then go there. The new descriptor,
// or -1 with what failed in *error.
int SetStandardOutputAside(std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_STANDARD_OUTPUT_H
