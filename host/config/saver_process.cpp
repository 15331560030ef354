#include "config/saver_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvane {

bool SaverProcess::Start(std::string* error) {
  if (running_->load()) {
    *error = "the test run is still going; press Escape in it first";
    return false;
  }
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    *error = std::string("cannot find this program to test the saver with: ") + std::strerror(errno);
    return false;
  }
  self[length] = '\0';
  std::string program = self;
  std::string command = "run";
  std::vector<char*> argv{program.data(), command.data(), nullptr};
  pid_t child = -1;
  const int failed = posix_spawn(&child, self, nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    *error = "cannot start the test run: " + std::string(std::strerror(failed));
    return false;
  }
  running_->store(true);
  std::thread([child, running = running_] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    running->store(false);
  }).detach();
  return true;
}

}  // namespace quorvane
