#include "common/files/move_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/process/report.h"

namespace quorvane {

namespace {

constexpr int kMaxAsideNumber = 9999;

}  // namespace

int RenameWithoutReplacing(int fromFolder, const std::string& from, int toFolder,
                           const std::string& to) {
  if (renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse a replacement by itself; look first.
  struct stat info;
  if (fstatat(toFolder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0 ? 0 : errno;
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo,
               std::string* error) {
  const std::string base = path + suffix;
  for (int number = 0; number <= kMaxAsideNumber; ++number) {
    std::string candidate = number == 0 ? base : base + "." + std::to_string(number);
    int code = RenameWithoutReplacing(AT_FDCWD, path, AT_FDCWD, candidate);
    if (code == 0) {
      *movedTo = candidate;
      return true;
    }
    if (code != EEXIST && code != ENOTEMPTY) {
      *error = Because("cannot move " + path + " to " + candidate, code);
      return false;
    }
  }
  *error = "cannot move " + path + " aside: " + base + " and its numbered names are all taken";
  return false;
}

}  // namespace quorvane
