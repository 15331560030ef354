// A file that another program holds a lease on, as a file server or a backup
// tool may: opening it waits until that program lets go, or until the
// kernel's lease-break time has passed (45 s by default). For the tests of
// a process that must still end when a read of its settings hangs.
#ifndef QUORVANE_TESTS_SUPPORT_HELD_FILE_H
#define QUORVANE_TESTS_SUPPORT_HELD_FILE_H

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

class HeldFile {
 public:
  explicit HeldFile(const std::string& path) {
    // The kernel tells the holder with SIGIO that someone wants the file;
    // this holder notes it and does not let go.
    wanted_ = 0;
    struct sigaction note {};
    note.sa_handler = [](int) { wanted_ = 1; };
    sigaction(SIGIO, &note, &previous_);
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    held_ = fd_ >= 0 && fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
  }
  ~HeldFile() {
    if (fd_ >= 0) {
      fcntl(fd_, F_SETLEASE, F_UNLCK);
      close(fd_);
    }
    sigaction(SIGIO, &previous_, nullptr);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool Held() const { return held_; }
  // Whether another process has opened the file and now waits for it.
  bool Wanted() const { return wanted_ != 0; }

 private:
  static inline volatile sig_atomic_t wanted_ = 0;
  int fd_ = -1;
  bool held_ = false;
  struct sigaction previous_ {};
};

#endif  // QUORVANE_TESTS_SUPPORT_HELD_FILE_H
