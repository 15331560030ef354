#include "common/files/temporary_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/files/move_aside.h"
#include "common/process/report.h"

namespace quorvane {

namespace {

// Fresh temporary names to try before giving up on a folder full of them.
constexpr int kNameTries = 100;
constexpr size_t kRandomLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// What open() says where the file system cannot make unnamed files (or the
// kernel is older than O_TMPFILE).
bool NoUnnamedFilesThere(int code) {
  return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOSYS;
}

uint64_t Mixed(uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  return value;
}

// A fresh hidden name of nine characters ("." and eight letters or digits),
// shorter than most file names, so that a folder that can hold the file can
// hold it too, and short enough for the list of names removed at the end.
std::string TemporaryName() {
  static std::atomic<uint64_t> counter{0};
  unsigned char bytes[kRandomLetters];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the system's randomness, the time, the process and a count
    // still differ from one call to the next.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t seed = Mixed(static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
                          (counter.fetch_add(1) * 0x9e3779b97f4a7c15ULL));
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  std::string name = ".";
  for (unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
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

std::unique_ptr<TemporaryFile> TemporaryFile::Make(const PathTarget& target,
                                                   const OutputRules& rules, std::string* error) {
  std::unique_ptr<TemporaryFile> file(new TemporaryFile(target, rules.replace));
  if (!file->Open(rules, error)) return nullptr;
  return file;
}

TemporaryFile::TemporaryFile(const PathTarget& target, bool replace)
    : target_(target), replace_(replace), name_(NameOf(target.path)) {}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) close(fd_);
  RemoveTemporaryName();
  if (folder_ >= 0) close(folder_);
}

bool TemporaryFile::Open(const OutputRules& rules, std::string* error) {
  folder_ = open(FolderOf(target_.path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    *error = Because(target_.Cannot() + target_.path, errno);
    return false;
  }
  if (rules.unnamedWherePossible) {
    fd_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, rules.newPermissions);
    if (fd_ < 0 && !NoUnnamedFilesThere(errno)) {
      *error = Because(target_.Cannot() + target_.path, errno);
      return false;
    }
  }
  return fd_ >= 0 || MakeNamed(rules.newPermissions, error);
}

bool TemporaryFile::MakeNamed(mode_t permissions, std::string* error) {
  unnamed_ = false;
  const EndingSignalsHeld held;
  int code = EEXIST;
  for (int tries = 0; tries < kNameTries && code == EEXIST; ++tries) {
    const std::string name = TemporaryName();
    fd_ = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd_ >= 0) {
      temporaryName_ = name;
      listed_.emplace(folder_, name);
      return true;
    }
    code = errno;
  }
  *error = Because(target_.Cannot() + target_.path, code);
  return false;
}

bool TemporaryFile::Commit(std::string* error) {
  // A named file is closed before it takes the name, so that what the close
  // may still report leaves the old file in place; an unnamed one is linked
  // in through its descriptor, which is closed with it.
  if (!unnamed_ && !Close(error)) return false;
  if (!Name(error)) return false;
  SyncFolder(folder_);
  return true;
}

bool TemporaryFile::Close(std::string* error) {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) == 0) return true;
  *error = Because("cannot close " + target_.path, errno);
  return false;
}

bool TemporaryFile::Name(std::string* error) {
  const EndingSignalsHeld held;
  const bool named = unnamed_ ? NameUnnamed(error) : NameNamed(error);
  if (named) {
    temporaryName_.clear();
    listed_.reset();
  } else {
    RemoveTemporaryName();
  }
  return named;
}

int TemporaryFile::LinkAs(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  // No /proc: the system links the descriptor itself where it allows it.
  return linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

bool TemporaryFile::NameUnnamed(std::string* error) {
  // A new file gets its name directly, and the name cannot have been taken
  // in between by anything else.
  if (!replace_ || !target_.ReplacesAFile()) {
    const int code = LinkAs(name_);
    if (code == 0) return true;
    if (!replace_ || code != EEXIST) {
      *error = Because(target_.Cannot() + target_.path, code);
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
      listed_.emplace(folder_, name);
    }
  }
  if (code == 0 && renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0) {
    code = errno;
  }
  if (code != 0) {
    *error = Because("cannot replace " + target_.path, code);
    return false;
  }
  return true;
}

bool TemporaryFile::NameNamed(std::string* error) {
  int code = 0;
  if (!replace_) {
    code = RenameWithoutReplacing(folder_, temporaryName_, folder_, name_);
  } else if (renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0) {
    code = errno;
  }
  if (code != 0) {
    *error = Because(target_.Cannot() + target_.path, code);
    return false;
  }
  return true;
}

void TemporaryFile::RemoveTemporaryName() {
  if (temporaryName_.empty()) return;
  const EndingSignalsHeld held;
  unlinkat(folder_, temporaryName_.c_str(), 0);
  temporaryName_.clear();
  listed_.reset();
}

}  // namespace quorvane
