// File operations that never leave a half-written or lost file behind.
#ifndef QUORVANE_HOST_COMMON_ATOMIC_FILE_H
#define QUORVANE_HOST_COMMON_ATOMIC_FILE_H

#include <string>
#include <string_view>

namespace quorvane {

// Replaces the file at path with contents in one step: a temporary file in the
// same folder is written, synced and renamed over it. On any failure the old
// file is left as it was, no temporary stays, and *error says what failed.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error);

// The same for a file that must not exist yet: fails with EEXIST's message,
// leaving whatever is at path untouched, when something is already there.
bool CreateFileAtomically(const std::string& path, std::string_view contents, std::string* error);

// Renames path to "<path><suffix>", or "<path><suffix>.1", ".2", ... when
// that name is taken, never replacing an existing file. *movedTo receives the
// name used.
bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo,
               std::string* error);

// The whole file, or false with *error (naming the file) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_ATOMIC_FILE_H
