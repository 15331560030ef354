// Moving a file out of the way without ever replacing another: a damaged
// settings file set aside, a named temporary put under a name that must be
// new.
#ifndef QUORVANE_HOST_COMMON_FILES_MOVE_ASIDE_H
#define QUORVANE_HOST_COMMON_FILES_MOVE_ASIDE_H

#include <string>

namespace quorvane {

// Renames path to "<path><suffix>", or "<path><suffix>.1", ".2", ... when
// that name is taken, never replacing an existing file. *movedTo receives the
// name used.
bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo,
               std::string* error);

// rename() that never replaces an existing target, relative to two folder
// descriptors (AT_FDCWD for the current one). Answers 0 or an errno value.
int RenameWithoutReplacing(int fromFolder, const std::string& from, int toFolder,
                           const std::string& to);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_MOVE_ASIDE_H
