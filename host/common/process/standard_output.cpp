#include "common/process/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "common/process/report.h"

namespace quorvane {

namespace {

std::atomic<int> gFirstFailure{0};

ssize_t WriteToDescriptorOne(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t written = write(STDOUT_FILENO, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      int none = 0;
      gFirstFailure.compare_exchange_strong(none, errno);
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

void WatchStandardOutput() {
  const cookie_io_functions_t io{nullptr, WriteToDescriptorOne, nullptr, nullptr};
  FILE* watched = fopencookie(nullptr, "w", io);
  if (watched == nullptr) return;  // then stdout stays as it was
  // As the C library buffers stdout: by lines on a terminal, else in blocks.
  if (setvbuf(watched, nullptr, isatty(STDOUT_FILENO) == 1 ? _IOLBF : _IOFBF, BUFSIZ) != 0) {
    std::fclose(watched);
    return;
  }
  stdout = watched;
}

int FinishStandardOutput() {
  const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
  const int failure = gFirstFailure.load();
  if (failure != 0) return failure;
  return flushed ? 0 : (errno != 0 ? errno : EIO);
}

int SetStandardOutputAside(std::string* error) {
  std::fflush(stdout);
  const int aside = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (aside < 0) {
    *error = Because("cannot use standard output", errno);
    return -1;
  }
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    *error = Because("cannot point standard output at standard error", errno);
    close(aside);
    return -1;
  }
  return aside;
}

}  // namespace quorvane
