// Why a program file could not be started, in words that name what is
// missing. The kernel answers "No such file or directory" both for a file
// that is not there and for one that is there but names another to run it
// (a script's interpreter, a program's loader) that is not: the second read
// as the first sends the user looking for the wrong thing.
#ifndef QUORVANE_HOST_RECORD_CANNOT_START_H
#define QUORVANE_HOST_RECORD_CANNOT_START_H

#include <string>

namespace quorvane {

// "cannot start <path>: <why>", for the error `code` that starting it gave.
std::string CannotStart(const std::string& path, int code);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_CANNOT_START_H
