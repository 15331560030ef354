#include "record/output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quorvane {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

// The temporary file that a deadly signal must not leave behind. A signal
// handler may only read it, so it is a plain buffer set before the handlers.
char gDoomed[PATH_MAX + 1];
volatile sig_atomic_t gHaveDoomed = 0;
constexpr int kDeadlySignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveDoomedAndDie(int signal) {
  if (gHaveDoomed) unlink(gDoomed);
  // Die of the signal as if it had not been caught, so the caller sees it.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

// The saver may end the process with exit() in the middle of a recording.
void RemoveDoomedAtExit() {
  if (gHaveDoomed) unlink(gDoomed);
}

void Doom(const std::string& path) {
  if (path.size() > PATH_MAX) return;
  std::memcpy(gDoomed, path.c_str(), path.size() + 1);
  gHaveDoomed = 1;
  static const bool registered = std::atexit(RemoveDoomedAtExit) == 0;
  (void)registered;
  struct sigaction handler {};
  handler.sa_handler = RemoveDoomedAndDie;
  sigemptyset(&handler.sa_mask);
  for (int signal : kDeadlySignals) sigaction(signal, &handler, nullptr);
}

void Spare() {
  gHaveDoomed = 0;
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int signal : kDeadlySignals) sigaction(signal, &plain, nullptr);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Because(const std::string& what, int code) { return what + ": " + std::strerror(code); }

// What the finished file's permissions should be: those of the file it
// replaces, or what a new file gets under the user's umask.
mode_t FinalMode(const std::string& path) {
  struct stat old;
  if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    *error = "cannot write " + path + ": it is a folder";
    return nullptr;
  }
  const std::string folder = FolderOf(path);
  std::string pattern = folder + "/." + NameOf(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Because("cannot create a temporary file in " + folder, errno);
    return nullptr;
  }
  std::string temporary = name.data();
  if (fchmod(fd, FinalMode(path)) != 0) {
    *error = Because("cannot set the permissions of " + temporary, errno);
    close(fd);
    unlink(temporary.c_str());
    return nullptr;
  }
  Doom(temporary);
  return std::unique_ptr<OutputFile>(new OutputFile(fd, path, path, temporary));
}

std::unique_ptr<OutputFile> OutputFile::TakeStandardOutput(std::string* error) {
  std::fflush(stdout);
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) {
    *error = Because("cannot use standard output", errno);
    return nullptr;
  }
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    *error = Because("cannot point standard output at standard error", errno);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(fd, "standard output", "", ""));
}

OutputFile::OutputFile(int fd, std::string shownName, std::string path, std::string temporary)
    : fd_(fd),
      shownName_(std::move(shownName)),
      path_(std::move(path)),
      temporary_(std::move(temporary)) {
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  Discard();
}

void OutputFile::Discard() {
  if (temporary_.empty()) return;
  unlink(temporary_.c_str());
  temporary_.clear();
  Spare();
}

bool OutputFile::Failure(const std::string& what, int code) {
  if (error_.empty()) error_ = Because(what, code);
  return false;
}

bool OutputFile::WriteAll(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failure("cannot write to " + shownName_, errno);
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputFile::Flush() {
  if (!error_.empty()) return false;
  const bool written = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size <= kBufferBytes) {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush()) return false;
  if (size >= kBufferBytes) return WriteAll(bytes, size);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool OutputFile::Commit(std::string* error) {
  bool ok = Flush();
  if (ok && !path_.empty() && fsync(fd_) != 0) ok = Failure("cannot sync " + shownName_, errno);
  if (close(fd_) != 0 && ok) ok = Failure("cannot close " + shownName_, errno);
  fd_ = -1;
  if (ok && !path_.empty()) {
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
      ok = Failure("cannot rename " + temporary_ + " to " + path_, errno);
    } else {
      temporary_.clear();
      Spare();
      // The rename itself must reach the disk too, or a crash could undo it.
      const int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder >= 0) {
        fsync(folder);
        close(folder);
      }
    }
  }
  if (!ok) {
    Discard();
    *error = error_;
  }
  return ok;
}

}  // namespace quorvane
