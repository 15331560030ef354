// File operations that never leave a half-written or lost file behind.
#ifndef QUORVANE_HOST_COMMON_FILES_ATOMIC_FILE_H
#define QUORVANE_HOST_COMMON_FILES_ATOMIC_FILE_H

#include <string>
#include <string_view>

namespace quorvane {

// Puts contents at path in one step, as a PendingFile does: a new name or a
// regular file (past any links, which stay links) is replaced whole, keeping
// a replaced file's permissions and making a new one private to the user;
// a device or a named pipe is written where it is. On any failure the old
// file is left as it was, no temporary stays, and *error says what failed.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error);

// The same for a file that must not exist yet: fails with EEXIST's message,
// leaving whatever is at path (a link too) untouched, when something is
// already there.
bool CreateFileAtomically(const std::string& path, std::string_view contents, std::string* error);

// Renames path to "<path><suffix>", or "<path><suffix>.1", ".2", ... when
// that name is taken, never replacing an existing file. *movedTo receives the
// name used.
bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo,
               std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_ATOMIC_FILE_H
