#include "common/files/pending_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files/output_target.h"
#include "common/process/report.h"

namespace quorvane {

namespace {

// Fresh temporary names to try before giving up on a folder full of them.
constexpr int kNameTries = 100;


// What open() says where the file system cannot make unnamed files (or the
// kernel is older than O_TMPFILE).
bool NoUnnamedFilesThere(int code) {
  return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOSYS;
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
// written as it is; -1 with errno.
int OpenWhereItIs(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

// The new name must reach the disk too, or a crash could bring back the old
// file after we said it was replaced.
void SyncFolder(int folder) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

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

std::unique_ptr<PendingFile> PendingFile::Open(const std::string& path,
                                               const PendingFileRules& rules, std::string* error) {
  OutputTarget target;
  if (!rules.replace) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
      *error = Because("cannot create " + path, EEXIST);
      return nullptr;
    }
    target.path = path;
  } else if (!FindOutputTarget(path, &target, error)) {
    return nullptr;
  }

  if (target.kind == OutputTarget::Kind::kInPlace || target.kind == OutputTarget::Kind::kSocket) {
    const int fd = target.kind == OutputTarget::Kind::kSocket ? ConnectTo(target.path)
                                                              : OpenWhereItIs(target.path);
    if (fd < 0) {
      *error = Because("cannot open " + target.path, errno);
      return nullptr;
    }
    return InPlace(fd, target.path);
  }
  std::unique_ptr<PendingFile> file(new PendingFile(Way::kUnnamed, -1, target.path));
  const bool existed = target.kind == OutputTarget::Kind::kRegularFile;
  if (!file->OpenInFolder(target.path, existed, target.permissions, rules, error)) return nullptr;
  return file;
}

std::unique_ptr<PendingFile> PendingFile::InPlace(int fd, std::string shown) {
  return std::unique_ptr<PendingFile>(new PendingFile(Way::kInPlace, fd, std::move(shown)));
}

PendingFile::PendingFile(Way way, int fd, std::string shown)
    : way_(way), fd_(fd), shown_(std::move(shown)) {}

PendingFile::~PendingFile() {
  Discard();
  if (folder_ >= 0) close(folder_);
}

bool PendingFile::OpenInFolder(const std::string& target, bool existed, mode_t permissions,
                               const PendingFileRules& rules, std::string* error) {
  replace_ = rules.replace;
  existed_ = existed;
  name_ = NameOf(target);
  folder_ = open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    *error = Because(Cannot() + target, errno);
    return false;
  }
  if (rules.unnamedWherePossible) {
    fd_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, rules.newPermissions);
    if (fd_ < 0 && !NoUnnamedFilesThere(errno)) {
      *error = Because(Cannot() + target, errno);
      return false;
    }
  }
  if (fd_ < 0 && !MakeNamedTemporary(rules.newPermissions, error)) return false;
  // A replaced file keeps its permissions.
  if (existed && fchmod(fd_, permissions) != 0) {
    *error = Because("cannot set the permissions of " + target, errno);
    return false;
  }
  return true;
}

bool PendingFile::MakeNamedTemporary(mode_t permissions, std::string* error) {
  way_ = Way::kNamed;
  const EndingSignalsHeld held;
  int code = EEXIST;
  for (int tries = 0; tries < kNameTries && code == EEXIST; ++tries) {
    const std::string name = TemporaryName();
    fd_ = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd_ >= 0) {
      temporaryName_ = name;
      guard_.emplace(folder_, name);
      return true;
    }
    code = errno;
  }
  *error = Because(Cannot() + shown_, code);
  return false;
}

const char* PendingFile::Cannot() const { return existed_ ? "cannot replace " : "cannot create "; }

bool PendingFile::Write(const void* data, size_t size, std::string* error) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      *error = Because("cannot write to " + shown_, errno);
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool PendingFile::Sync(std::string* error) {
  if (fsync(fd_) == 0) return true;
  // A pipe, a socket or a character device has nothing to sync.
  if (way_ == Way::kInPlace && errno == EINVAL) return true;
  *error = Because("cannot sync " + shown_, errno);
  return false;
}

bool PendingFile::CloseFile(std::string* error) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) == 0) return true;
  *error = Because("cannot close " + shown_, errno);
  return false;
}

bool PendingFile::Commit(std::string* error) {
  bool done = Sync(error);
  if (done && way_ != Way::kUnnamed) done = CloseFile(error);
  if (done && way_ != Way::kInPlace) done = Name(error);
  if (!done) {
    Discard();
    return false;
  }
  if (way_ != Way::kInPlace) SyncFolder(folder_);
  Discard();  // closes the unnamed file, now that it has its name
  return true;
}

bool PendingFile::Name(std::string* error) {
  const EndingSignalsHeld held;
  const bool named = way_ == Way::kUnnamed ? NameUnnamed(error) : NameNamed(error);
  if (named) {
    temporaryName_.clear();
    guard_.reset();
  } else {
    RemoveTemporaryName();
  }
  return named;
}

int PendingFile::LinkAs(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  // No /proc: the system links the descriptor itself where it allows it.
  return linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

bool PendingFile::NameUnnamed(std::string* error) {
  // A new file gets its name directly, and the name cannot have been taken
  // in between by anything else.
  if (!replace_ || !existed_) {
    const int code = LinkAs(name_);
    if (code == 0) return true;
    if (!replace_ || code != EEXIST) {
      *error = Because(Cannot() + shown_, code);
      return false;
    }
  }
  // A link cannot replace a file: the file gets a temporary name first and
  // that name is moved over the old one.
  int code = EEXIST;
  for (int tries = 0; tries < kNameTries && code == EEXIST; ++tries) {
    const std::string name = TemporaryName();
    code = LinkAs(name);
    if (code == 0) {
      temporaryName_ = name;
      guard_.emplace(folder_, name);
    }
  }
  if (code == 0 && renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0) {
    code = errno;
  }
  if (code != 0) {
    *error = Because("cannot replace " + shown_, code);
    return false;
  }
  return true;
}

bool PendingFile::NameNamed(std::string* error) {
  const int code = replace_ ? (renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) == 0
                                   ? 0
                                   : errno)
                            : RenameWithoutReplacing(folder_, temporaryName_, folder_, name_);
  if (code != 0) {
    *error = Because(Cannot() + shown_, code);
    return false;
  }
  return true;
}

void PendingFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  RemoveTemporaryName();
}

void PendingFile::RemoveTemporaryName() {
  if (temporaryName_.empty()) return;
  const EndingSignalsHeld held;
  unlinkat(folder_, temporaryName_.c_str(), 0);
  temporaryName_.clear();
  guard_.reset();
}

}  // namespace quorvane
