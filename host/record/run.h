// One recording: the saver run on the offscreen display on simulated time,
// every frame it shows handed to the encoder, the file put in place at the
// end.
#ifndef QUORVANE_HOST_RECORD_RUN_H
#define QUORVANE_HOST_RECORD_RUN_H

#include "record/options.h"

namespace quorvane {

// Returns the exit status: 0 when the file is complete, 1 when the recording
// failed (nothing is left under the file's name then), 2 when the add-on
// could not be loaded.
int RecordEffect(const RecordOptions& options);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_RUN_H
