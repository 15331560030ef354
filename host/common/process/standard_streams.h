// The three standard streams as the program was started with them. One
// that was closed would hand its number to the next file the program opens,
// and its messages would land in that file (a recording, the X connection),
// so each closed one is opened on /dev/null first thing; what was closed is
// remembered, as writing into that /dev/null is no place for a recording.
#ifndef QUORVANE_HOST_COMMON_PROCESS_STANDARD_STREAMS_H
#define QUORVANE_HOST_COMMON_PROCESS_STANDARD_STREAMS_H

namespace quorvane {

// Opens each closed one of descriptors 0, 1 and 2 on /dev/null. First thing
// in main, before anything is opened.
void OpenClosedStandardStreams();

// Whether descriptor 1 was closed when the program started.
bool StandardOutputWasClosed();

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_STANDARD_STREAMS_H
