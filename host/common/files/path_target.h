// Where the path of a file the program writes leads (output_file.h), looked
// at once before anything is opened: a name for a new file or a regular file
// to replace, at the end of any symbolic links so that the links stay links;
// something written where it is (a device, a named pipe, a socket, a file
// reached through /proc/self/fd); or, where the rules ask, this process's
// standard output.
#ifndef QUORVANE_HOST_COMMON_FILES_PATH_TARGET_H
#define QUORVANE_HOST_COMMON_FILES_PATH_TARGET_H

#include <sys/types.h>

#include <optional>
#include <string>

#include "common/files/output_rules.h"

namespace quorvane {

struct PathTarget {
  enum class Kind {
    kNewFile,         // a file is made at path: nothing is there yet, or the
                      // rules put a new file in place of whatever is
    kRegularFile,     // a regular file at path, to be replaced as a whole
    kInPlace,         // opened at path and written into as it is
    kSocket,          // a Unix socket at path, connected to and written into
    kStandardOutput,  // this process's standard output, reached by name
  };
  Kind kind = Kind::kNewFile;
  // For a new or regular file, the name at the end of any links, in the
  // folder where the file lives; otherwise the path as given, which the
  // system itself follows.
  std::string path;
  mode_t permissions = 0;  // those of the regular file

  bool ReplacesAFile() const { return kind == Kind::kRegularFile; }
  // "cannot replace " or "cannot create ", as messages about the new file
  // begin.
  const char* Cannot() const { return ReplacesAFile() ? "cannot replace " : "cannot create "; }
};

// Where path leads by the rules. Nothing, with *error naming the path, when
// a folder is there, a link cannot be followed, or the rules want a new
// name and anything at all is at it.
std::optional<PathTarget> FindPathTarget(const std::string& path, const OutputRules& rules,
                                         std::string* error);

// The folder part of path: "." for a bare name, "/" at the top.
std::string FolderOf(const std::string& path);

// The last part of path: the name in its folder.
std::string NameOf(const std::string& path);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_PATH_TARGET_H
