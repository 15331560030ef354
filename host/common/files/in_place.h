// Opening what stands at the path of a file the program writes, where that
// is written into as it is rather than replaced by a new file
// (path_target.h): a device, a named pipe or a file reached through
// /proc/self/fd opened for writing, a Unix socket connected to as a stream,
// for a program that listens there.
#ifndef QUORVANE_HOST_COMMON_FILES_IN_PLACE_H
#define QUORVANE_HOST_COMMON_FILES_IN_PLACE_H

#include <string>

#include "common/files/path_target.h"

namespace quorvane {

// A descriptor to write into the target (kInPlace or kSocket), or -1 with
// *error naming it. With onlyAPlainFile, anything but a plain file is
// refused with what it is, and a socket, or what is seen not to be a plain
// file before the open, without being opened at all. A plain file reached
// that way is emptied first.
int OpenInPlace(const PathTarget& target, bool onlyAPlainFile, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_IN_PLACE_H
