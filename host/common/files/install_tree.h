// Where the program's own files lie: the program sits in <prefix>/bin, its
// add-on in <prefix>/lib/quorvane and its data in <prefix>/share/quorvane,
// in the build tree and in an install alike. The prefix comes from the
// program's real path, with every link resolved, so the hack's link in
// <prefix>/libexec/xscreensaver (or any other) finds the same files.
#ifndef QUORVANE_HOST_COMMON_FILES_INSTALL_TREE_H
#define QUORVANE_HOST_COMMON_FILES_INSTALL_TREE_H

#include <string>

namespace quorvane {

// The real path of the running program; empty if it cannot be found, with
// the system's words for why in *reason.
std::string ProgramPath(std::string* reason);

// The prefix of the running program; empty if its own path cannot be found,
// with *error saying why.
std::string ProgramPrefix(std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_INSTALL_TREE_H
