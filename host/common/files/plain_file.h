// Reading a file that must be a plain file (the settings, a picture) in one
// step that cannot hang: a named pipe, a device or a folder put in its
// place, even between a look at the name and the open, is refused with what
// it is rather than waited on.
#ifndef QUORVANE_HOST_COMMON_FILES_PLAIN_FILE_H
#define QUORVANE_HOST_COMMON_FILES_PLAIN_FILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace quorvane {

// What lies at a name, for messages: "a folder", "a named pipe", "a
// character device", ...; "a plain file" for a regular one.
std::string KindOfFile(mode_t mode);

// The whole file at path, opened once without waiting and then checked on
// the open descriptor: a regular file of at most maxBytes. False with
// *error naming the file and what is wrong ("cannot open P: Permission
// denied", "P is a named pipe, not a plain file"), and *failedCall, when
// given, the errno of the call that failed, or 0 when what is there is not
// a plain file of that size: a file that cannot be read is not a wrong one.
// *opened, when given, describes the file read (past any links).
bool ReadPlainFile(const std::string& path, size_t maxBytes, std::string* contents,
                   std::string* error, int* failedCall = nullptr, struct stat* opened = nullptr);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_PLAIN_FILE_H
