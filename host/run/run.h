// `quorvane [run]`: the saver on the desktop, in a window, in another
// program's window or on the offscreen display.
#ifndef QUORVANE_HOST_RUN_RUN_H
#define QUORVANE_HOST_RUN_RUN_H

#include <string>
#include <vector>

namespace quorvane {

// args are the words after the program's name. Returns the exit status.
int RunSaverCommand(const std::vector<std::string>& args);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RUN_RUN_H
