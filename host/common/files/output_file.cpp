#include "common/files/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/files/in_place.h"
#include "common/files/kept_attributes.h"
#include "common/files/move_aside.h"
#include "common/files/path_target.h"
#include "common/process/report.h"
#include "common/process/standard_output.h"
#include "common/process/standard_streams.h"

namespace quorvane {

namespace {

constexpr size_t kBufferBytes = 1 << 20;
// Fresh temporary names to try before giving up on a folder full of them.
constexpr int kNameTries = 100;
constexpr size_t kRandomLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// --- Temporaries in the file's folder ---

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

int WriteAll(int fd, const void* bytes, size_t size) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t written = write(fd, next, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, const OutputRules& rules,
                                             std::string* error) {
  const std::optional<PathTarget> found = FindPathTarget(path, rules, error);
  if (!found) return nullptr;
  const PathTarget& target = *found;
  if (target.kind == PathTarget::Kind::kStandardOutput) return OnStandardOutput(error);
  if (target.kind == PathTarget::Kind::kInPlace || target.kind == PathTarget::Kind::kSocket) {
    const int fd = OpenInPlace(target, rules.onlyAPlainFile, error);
    if (fd < 0) return nullptr;
    return std::unique_ptr<OutputFile>(new OutputFile(Way::kInPlace, fd, target.path));
  }
  std::unique_ptr<OutputFile> file(new OutputFile(Way::kUnnamed, -1, target.path));
  if (!file->OpenInFolder(target, rules, error)) return nullptr;
  return file;
}

std::unique_ptr<OutputFile> OutputFile::OnStandardOutput(std::string* error) {
  // What is there now is the /dev/null put in its place: nobody would get
  // the file, and the status would say it was written.
  if (StandardOutputWasClosed()) {
    *error = "standard output is closed: send it to a file or a program, or give --out FILE";
    return nullptr;
  }
  const int fd = SetStandardOutputAside(error);
  if (fd < 0) return nullptr;
  return std::unique_ptr<OutputFile>(new OutputFile(Way::kInPlace, fd, "standard output"));
}

OutputFile::OutputFile(Way way, int fd, std::string shown)
    : way_(way), fd_(fd), shown_(std::move(shown)) {}

OutputFile::~OutputFile() {
  Discard();
  if (folder_ >= 0) close(folder_);
}

bool OutputFile::OpenInFolder(const PathTarget& found, const OutputRules& rules,
                              std::string* error) {
  const std::string& target = found.path;
  replace_ = rules.replace;
  existed_ = found.ReplacesAFile();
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
  return GiveKeptAttributes(fd_, found, rules.owner, error);
}

bool OutputFile::MakeNamedTemporary(mode_t permissions, std::string* error) {
  way_ = Way::kNamed;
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
  *error = Because(Cannot() + shown_, code);
  return false;
}

const char* OutputFile::Cannot() const { return existed_ ? "cannot replace " : "cannot create "; }

bool OutputFile::WriteOut(const uint8_t* bytes, size_t size) {
  if (const int failure = WriteAll(fd_, bytes, size)) {
    error_ = Because("cannot write to " + shown_, failure);
    return false;
  }
  return true;
}

bool OutputFile::Flush() {
  if (!error_.empty()) return false;
  const bool written = WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size <= kBufferBytes) {
    if (buffer_.capacity() < kBufferBytes && buffer_.size() + size > buffer_.capacity()) {
      buffer_.reserve(kBufferBytes);
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush()) return false;
  if (size >= kBufferBytes) return WriteOut(bytes, size);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool OutputFile::Sync() {
  if (fsync(fd_) == 0) return true;
  // A pipe, a socket or a character device has nothing to sync.
  if (way_ == Way::kInPlace && errno == EINVAL) return true;
  error_ = Because("cannot sync " + shown_, errno);
  return false;
}

bool OutputFile::CloseFile() {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) == 0) return true;
  error_ = Because("cannot close " + shown_, errno);
  return false;
}

bool OutputFile::Ready() { return Flush() && Sync(); }

bool OutputFile::Commit() {
  bool done = Flush() && Sync();
  if (done && way_ != Way::kUnnamed) done = CloseFile();
  if (done && way_ != Way::kInPlace) done = Name();
  if (!done) {
    Discard();
    return false;
  }
  if (way_ != Way::kInPlace) SyncFolder(folder_);
  Discard();  // closes the unnamed file, now that it has its name
  return true;
}

bool OutputFile::Name() {
  const EndingSignalsHeld held;
  const bool named = way_ == Way::kUnnamed ? NameUnnamed() : NameNamed();
  if (named) {
    temporaryName_.clear();
    listed_.reset();
  } else {
    RemoveTemporaryName();
  }
  return named;
}

int OutputFile::LinkAs(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  // No /proc: the system links the descriptor itself where it allows it.
  return linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

bool OutputFile::NameUnnamed() {
  // A new file gets its name directly, and the name cannot have been taken
  // in between by anything else.
  if (!replace_ || !existed_) {
    const int code = LinkAs(name_);
    if (code == 0) return true;
    if (!replace_ || code != EEXIST) {
      error_ = Because(Cannot() + shown_, code);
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
    error_ = Because("cannot replace " + shown_, code);
    return false;
  }
  return true;
}

bool OutputFile::NameNamed() {
  const int code = replace_ ? (renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) == 0
                                   ? 0
                                   : errno)
                            : RenameWithoutReplacing(folder_, temporaryName_, folder_, name_);
  if (code != 0) {
    error_ = Because(Cannot() + shown_, code);
    return false;
  }
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  buffer_.clear();
  RemoveTemporaryName();
}

void OutputFile::RemoveTemporaryName() {
  if (temporaryName_.empty()) return;
  const EndingSignalsHeld held;
  unlinkat(folder_, temporaryName_.c_str(), 0);
  temporaryName_.clear();
  listed_.reset();
}

bool WriteWholeFile(const std::string& path, std::string_view contents, const OutputRules& rules,
                    std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::Open(path, rules, error);
  if (!file) return false;
  if (file->Write(contents.data(), contents.size()) && file->Commit()) return true;
  *error = file->Error();
  return false;
}

}  // namespace quorvane
