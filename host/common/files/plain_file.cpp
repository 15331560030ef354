#include "common/files/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/process/report.h"

namespace quorvane {

namespace {


std::string TooLarge(const std::string& path, size_t maxBytes) {
  return path + " is larger than " + std::to_string(maxBytes) + " bytes";
}

// Closes the descriptor however the reading ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// O_NONBLOCK: opening a named pipe would wait for a writer, and some devices
// wait in their open; a plain file opens the same either way. Only a plain
// file that another program holds a lease on answers EWOULDBLOCK then, and
// that wait is one the kernel bounds (the lease break time), as it is for
// every reader of the file.
int OpenWithoutWaiting(const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  const int fd = open(path.c_str(), kFlags | O_NONBLOCK);
  if (fd >= 0 || errno != EWOULDBLOCK) return fd;
  return open(path.c_str(), kFlags);
}

bool ReadAll(const Descriptor& file, const std::string& path, size_t maxBytes,
             std::string* contents, std::string* error, int* failedCall) {
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      *failedCall = errno;
      *error = Because("cannot read " + path, errno);
      return false;
    }
    if (got == 0) break;
    // The file may have grown since it was looked at.
    if (data.size() + static_cast<size_t>(got) > maxBytes) {
      *error = TooLarge(path, maxBytes);
      return false;
    }
    data.append(buffer, static_cast<size_t>(got));
  }
  *contents = std::move(data);
  return true;
}

}  // namespace

std::string KindOfFile(mode_t mode) {
  if (S_ISREG(mode)) return "a plain file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a plain file";
}

bool ReadPlainFile(const std::string& path, size_t maxBytes, std::string* contents,
                   std::string* error, int* failedCall, struct stat* opened) {
  int unused = 0;
  if (failedCall == nullptr) failedCall = &unused;
  *failedCall = 0;
  const Descriptor file(OpenWithoutWaiting(path));
  if (file.get() < 0) {
    *failedCall = errno;
    *error = Because("cannot open " + path, errno);
    return false;
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    *failedCall = errno;
    *error = Because("cannot look at " + path, errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = path + " is " + KindOfFile(info.st_mode) + ", not a plain file";
    return false;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    *error = TooLarge(path, maxBytes);
    return false;
  }
  if (opened != nullptr) *opened = info;
  return ReadAll(file, path, maxBytes, contents, error, failedCall);
}

}  // namespace quorvane
