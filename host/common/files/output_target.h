// What a path that is about to be written names: a new file, a regular file
// to replace, or something that can only be written where it is (a device, a
// named pipe, a socket, a descriptor under /proc/self/fd). Symbolic links are
// followed to the file they lead to, so that the link stays a link.
#ifndef QUORVANE_HOST_COMMON_FILES_OUTPUT_TARGET_H
#define QUORVANE_HOST_COMMON_FILES_OUTPUT_TARGET_H

#include <sys/types.h>

#include <string>

namespace quorvane {

struct OutputTarget {
  enum class Kind {
    kNewFile,      // nothing there yet: a file is made at path
    kRegularFile,  // a regular file at path, to be replaced as a whole
    kInPlace,      // opened at path and written into as it is
    kSocket,       // a Unix socket at path, connected to and written into
  };
  Kind kind = Kind::kNewFile;
  // For a new or regular file, the name at the end of any links, in the
  // folder where the file lives; otherwise the path as given, which the
  // system itself follows.
  std::string path;
  mode_t permissions = 0;  // those of the regular file
};

// Fills *target, or answers false with *error (naming the path) when there
// is a folder at path or a link cannot be followed.
bool FindOutputTarget(const std::string& path, OutputTarget* target, std::string* error);

// The folder part of path: "." for a bare name, "/" at the top.
std::string FolderOf(const std::string& path);
// The last part of path.
std::string NameOf(const std::string& path);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_OUTPUT_TARGET_H
