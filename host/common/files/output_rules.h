// The rules a file the program writes follows (output_file.h): whether it
// may replace what is at its path, and what it may be written into; the
// permissions and the owner a new file gets.
#ifndef QUORVANE_HOST_COMMON_FILES_OUTPUT_RULES_H
#define QUORVANE_HOST_COMMON_FILES_OUTPUT_RULES_H

#include <sys/types.h>

#include <optional>

namespace quorvane {

// Who a file belongs to.
struct FileOwner {
  uid_t user = 0;
  gid_t group = 0;
};

struct OutputRules {
  // False: fail with EEXIST's message when anything is at the path, a link
  // too, and never write anything there but a new file.
  bool replace = true;
  // A new file's permissions, less the umask. A replaced file keeps its own
  // (and its ACL).
  mode_t newPermissions = 0600;
  // A path that reaches this process's standard output (/dev/stdout) is
  // written through it, as OnStandardOutput does, at its place in a file
  // opened for appending too: a descriptor of its own would write beside
  // the saver's lines, into the same place.
  bool standardOutputByName = false;
  // False: a named temporary, as where the file system cannot make an
  // unnamed one. For tests of that way.
  bool unnamedWherePossible = true;
  // False: whatever is at the path is replaced by a new file, a link
  // itself rather than the file it leads to, a device, a pipe or a socket
  // rather than written into: for a file of the program's own that nobody
  // else writes, such as a backup. A folder there is refused all the same.
  bool throughLinks = true;
  // The owner and group the file is given, where they are not those a new
  // file gets (root writing a file of a user's): when they cannot be given,
  // nothing is written and Open says why.
  std::optional<FileOwner> owner;
  // True: only a new file or a plain one is written; a named pipe, a
  // device or a socket at the path is refused with what it is, and never
  // opened, as opening a pipe waits for a reader.
  bool onlyAPlainFile = false;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_OUTPUT_RULES_H
