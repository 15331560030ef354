// One run of the saver as the platform's screen-saver host makes it.
#ifndef QUORVANE_HOST_RUN_RUN_H
#define QUORVANE_HOST_RUN_RUN_H

#include "run/options.h"

namespace quorvane {

// Returns the program's exit status: 0 when the run ended normally, 1 when
// the saver could not start, 2 when the add-on could not be loaded. If the
// saver itself asks the application to quit, the process ends here with 1.
int RunSaver(const Options& options);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RUN_RUN_H
