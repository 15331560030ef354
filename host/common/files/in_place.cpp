#include "common/files/in_place.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files/plain_file.h"
#include "common/process/report.h"

namespace quorvane {

namespace {

std::string NotAPlainFile(const std::string& path, mode_t mode) {
  return "cannot write " + path + ": it is " + KindOfFile(mode) + ", not a plain file";
}

// A stream connection to the Unix socket at path, or -1 with errno.
int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

// A device, a pipe or a file reached through /proc/self/fd, opened to be
// written as it is, with `flags` besides; -1 with errno.
int OpenWhereItIs(const std::string& path, int flags) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
  struct stat info;
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenInPlace(const PathTarget& target, bool onlyAPlainFile, std::string* error) {
  const bool socket = target.kind == PathTarget::Kind::kSocket;
  struct stat info {};
  if (onlyAPlainFile &&
      (socket || (stat(target.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)))) {
    *error = NotAPlainFile(target.path, socket ? S_IFSOCK : info.st_mode);
    return -1;
  }
  // A plain file reached through /proc/self/fd may give way to a pipe
  // before the open, which must not wait for a reader then.
  const int fd =
      socket ? ConnectTo(target.path) : OpenWhereItIs(target.path, onlyAPlainFile ? O_NONBLOCK : 0);
  if (fd < 0) {
    *error = Because("cannot open " + target.path, errno);
    return -1;
  }
  if (onlyAPlainFile && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    const int code = errno;
    *error = S_ISREG(info.st_mode) ? Because("cannot look at " + target.path, code)
                                   : NotAPlainFile(target.path, info.st_mode);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace quorvane
