#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/syscall.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "support/spawn_arguments.h"

namespace {

// The parent-death signal comes when the thread that forked ends, not the
// process: a server started from a thread of a test's own would go down
// with that thread. Forks are made on the main thread, which lasts as long
// as the process, or else on a thread kept for them that never ends.
class Forker {
 public:
  // fork() made where it lasts; in the child, inChild runs and never
  // returns. The child's id, or -1 with errno.
  static pid_t Fork(const std::function<void()>& inChild) {
    if (syscall(SYS_gettid) == getpid()) return ForkHere(inChild);
    Forker& forker = Get();
    std::unique_lock<std::mutex> one(forker.oneAtATime_);
    std::unique_lock<std::mutex> lock(forker.lock_);
    forker.job_ = &inChild;
    forker.wake_.notify_all();
    forker.wake_.wait(lock, [&] { return forker.job_ == nullptr; });
    errno = forker.error_;
    return forker.pid_;
  }

 private:
  static pid_t ForkHere(const std::function<void()>& inChild) {
    const pid_t pid = fork();
    if (pid == 0) {
      inChild();
      _exit(127);
    }
    return pid;
  }

  // One for each process (a forked copy of the test has none of its
  // parent's threads), never destroyed: its thread may still wait on it
  // while the process exits.
  static Forker& Get() {
    static std::mutex made;
    static Forker* forker = nullptr;
    std::lock_guard<std::mutex> guard(made);
    if (forker == nullptr || forker->owner_ != getpid()) {
      forker = new Forker;
      std::thread([f = forker] { f->Serve(); }).detach();
    }
    return *forker;
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      wake_.wait(lock, [&] { return job_ != nullptr; });
      pid_ = ForkHere(*job_);
      error_ = errno;
      job_ = nullptr;
      wake_.notify_all();
    }
  }

  const pid_t owner_ = getpid();
  std::mutex oneAtATime_;
  std::mutex lock_;
  std::condition_variable wake_;
  const std::function<void()>* job_ = nullptr;
  pid_t pid_ = -1;
  int error_ = 0;
};

// Opens path as descriptor `target` in the child; false on failure.
bool OpenAs(const char* path, int flags, int target) {
  const int fd = open(path, flags | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  return dup2(fd, target) == target;
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const ChildOptions& options,
                 std::string* problem) {
  if (argv.empty()) {
    *problem = "nothing to start";
    return -1;
  }
  std::vector<std::string> words = argv;
  std::vector<std::string> envp = desktop_test::Environment(env);
  std::vector<char*> argvPointers = desktop_test::Pointers(words);
  std::vector<char*> envPointers = desktop_test::Pointers(envp);
  const char* out = options.outPath.empty() ? "/dev/null" : options.outPath.c_str();
  const char* err = options.errPath.empty() ? "/dev/null" : options.errPath.c_str();
  const UserIds* user = options.user;
  const pid_t parent = getpid();
  // A child that has not reached its program after this long is stuck
  // before it: a sanitizer's fork in a process with threads can leave the
  // child waiting on a lock that another thread held at the fork. It is
  // killed and started again, rather than holding the test until ctest's
  // limit.
  constexpr int kStuckAfterMs = 10000;
  constexpr int kTries = 3;
  for (int tryNumber = 1;; ++tryNumber) {
    // Where the child says what stopped it before its program ran; closed by
    // the exec, so the parent reads nothing once the program runs. One start
    // at a time, so that no other child holds this pipe open meanwhile.
    static std::mutex starting;
    std::unique_lock<std::mutex> one(starting);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
      *problem = "cannot start " + argv[0] + ": no pipe: " + std::strerror(errno);
      return -1;
    }

    // Between the fork and the exec only what is safe in the child of a
    // process with threads. The streams open as the test's user, so the
    // capture files may lie where the other user cannot write.
    const pid_t pid = Forker::Fork([&] {
      close(report[0]);
      const auto fail = [&](int step) {
        const int said[2] = {step, errno};
        if (write(report[1], said, sizeof said) < 0) _exit(126);
        _exit(126);
      };
      if (!OpenAs("/dev/null", O_RDONLY, STDIN_FILENO)) fail(0);
      if (!OpenAs(out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO)) fail(1);
      if (!OpenAs(err, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO)) fail(2);
      if (user != nullptr &&
          (setgroups(0, nullptr) != 0 || setresgid(user->gid, user->gid, user->gid) != 0 ||
           setresuid(user->uid, user->uid, user->uid) != 0)) {
        fail(3);
      }
      // After the change of user, which clears it.
      if (!EndWithTheTestProcess(parent, options.endSignal)) fail(4);
      execve(argvPointers[0], argvPointers.data(), envPointers.data());
      fail(5);
    });
    const int forkError = errno;
    close(report[1]);
    one.unlock();
    if (pid < 0) {
      close(report[0]);
      *problem = "cannot start " + argv[0] + ": " + std::strerror(forkError);
      return -1;
    }
    int said[2] = {0, 0};
    pollfd ready{report[0], POLLIN, 0};
    int polled;
    do {
      polled = poll(&ready, 1, kStuckAfterMs);
    } while (polled < 0 && errno == EINTR);
    if (polled == 0 && tryNumber < kTries) {
      close(report[0]);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      continue;
    }
    ssize_t got = 0;
    if (polled > 0) {
      do {
        got = read(report[0], said, sizeof said);
      } while (got < 0 && errno == EINTR);
    }
    close(report[0]);
    if (polled == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      *problem = "cannot start " + argv[0] + ": stuck before its program ran, " +
                 std::to_string(kTries) + " times";
      return -1;
    }
    if (got <= 0) return pid;
    waitpid(pid, nullptr, 0);
    const std::string steps[] = {"cannot open /dev/null: ",
                                 "cannot open " + std::string(out) + ": ",
                                 "cannot open " + std::string(err) + ": ",
                                 "cannot become user " +
                                     std::to_string(user != nullptr ? user->uid : 0) + ": ",
                                 "the test process is gone: ", ""};
    const int step = said[0] >= 0 && said[0] <= 5 ? said[0] : 5;
    *problem = "cannot start " + argv[0] + ": " + steps[step] + std::strerror(said[1]);
    return -1;
  }
}
