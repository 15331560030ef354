#include "common/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quorvane {

namespace {

std::atomic<bool> gStandardOutputWasClosed{false};

}  // namespace

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) gStandardOutputWasClosed.store(true);
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // The lowest free number is the closed one; anything else is not ours.
    if (opened >= 0 && opened != fd) close(opened);
  }
}

bool StandardOutputWasClosed() { return gStandardOutputWasClosed.load(); }

}  // namespace quorvane
