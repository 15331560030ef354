#include "common/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvane {

namespace {

constexpr int kMaxAsideNumber = 9999;

std::string Failure(const std::string& what, int code) { return what + ": " + std::strerror(code); }

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The rename itself must reach the disk too, or a crash could bring back the
// old file after we said it was replaced.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// rename() without replacing an existing target. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The filesystem cannot refuse a replacement by itself; check first.
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Writes contents into a synced temporary file beside path and moves it to
// path, over an existing file only when replace is true.
bool WriteThroughTemporary(const std::string& path, std::string_view contents, bool replace,
                           std::string* error) {
  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Failure("cannot create a temporary file in " + FolderOf(path), errno);
    return false;
  }
  temporary = name.data();

  int failure = 0;
  std::string step;
  // A replaced file keeps its permissions; a new one stays private to the user.
  struct stat old;
  if (stat(path.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) {
    failure = errno;
    step = "cannot set the permissions of " + temporary;
  } else if (!WriteAll(fd, contents)) {
    failure = errno;
    step = "cannot write " + temporary;
  } else if (fsync(fd) != 0) {
    failure = errno;
    step = "cannot sync " + temporary;
  }
  if (close(fd) != 0 && failure == 0) {
    failure = errno;
    step = "cannot close " + temporary;
  }
  if (failure == 0) {
    int code = replace ? (rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno)
                       : RenameNoReplace(temporary, path);
    if (code != 0) {
      failure = code;
      step = "cannot rename " + temporary + " to " + path;
    }
  }
  if (failure != 0) {
    unlink(temporary.c_str());
    *error = Failure(step, failure);
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  return WriteThroughTemporary(path, contents, true, error);
}

bool CreateFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  return WriteThroughTemporary(path, contents, false, error);
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo,
               std::string* error) {
  const std::string base = path + suffix;
  for (int number = 0; number <= kMaxAsideNumber; ++number) {
    std::string candidate = number == 0 ? base : base + "." + std::to_string(number);
    int code = RenameNoReplace(path, candidate);
    if (code == 0) {
      *movedTo = candidate;
      return true;
    }
    if (code != EEXIST && code != ENOTEMPTY) {
      *error = Failure("cannot move " + path + " to " + candidate, code);
      return false;
    }
  }
  *error = "cannot move " + path + " aside: " + base + " and its numbered names are all taken";
  return false;
}

bool ReadWholeFile(const std::string& path, std::string* contents, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Failure("cannot open " + path, errno);
    return false;
  }
  std::string data;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal that interrupts the read before any data arrives is no failure, so the read is
      // repeated.
      if (errno == EINTR) continue;
      *error = Failure("cannot read " + path, errno);
      // The message is built before close, which may change errno.
      close(fd);
      return false;
    }
    if (got == 0) break;
    data.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  *contents = std::move(data);
  return true;
}

}  // namespace quorvane
