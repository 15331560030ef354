// Preloaded into the program (LD_PRELOAD) by the tests of a file that
// another program changes while quorvane writes it, as the daemon or its
// settings dialog may during the seconds a slow disk takes: the process's
// first fsync() makes "<gate>.reached" and then waits, at most 20 seconds,
// while the file QUORVANE_TEST_SYNC_GATE names is there. Every later fsync
// goes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int fsync(int fd) {
  using Sync = int (*)(int);
  static const Sync next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  static std::atomic<bool> paused{false};
  const char* gate = std::getenv("QUORVANE_TEST_SYNC_GATE");
  if (gate != nullptr && !paused.exchange(true)) {
    const int reached =
        open((std::string(gate) + ".reached").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (reached >= 0) close(reached);
    for (int wait = 0; wait < 2000 && access(gate, F_OK) == 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return next(fd);
}
