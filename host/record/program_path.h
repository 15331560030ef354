// Finding a program the way a shell does, by its name in the folders of PATH.
#ifndef QUORVANE_HOST_RECORD_PROGRAM_PATH_H
#define QUORVANE_HOST_RECORD_PROGRAM_PATH_H

#include <optional>
#include <string>

namespace quorvane {

// The first executable regular file called name in the folders of PATH (the
// system's default list where PATH is unset), or nothing.
std::optional<std::string> FindProgramOnPath(const std::string& name);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_PROGRAM_PATH_H
