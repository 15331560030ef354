// Another program started from this one, the one way the host starts any:
// directly, never through a shell, so no word of its command line is read as
// anything but itself. Every child starts as from a shell, whatever this
// process does with its signals: none held back, ignored or caught. It gets
// a signal when the thread that started it ends, and may have a process group
// of its own, which then ends with it. A program that cannot be run is told
// by the errno its exec gave, before anything of it is read, never as an
// exit status the program itself might have given.
#ifndef QUORVANE_HOST_COMMON_PROCESS_CHILD_PROCESS_H
#define QUORVANE_HOST_COMMON_PROCESS_CHILD_PROCESS_H

#include <signal.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// Where one of the child's standard descriptors leads.
struct Redirect {
  enum class To {
    kInherited,   // this process's own, as it is
    kNowhere,     // /dev/null
    kPipe,        // a pipe, whose other end this process takes (ChildProcess::TakePipe)
    kDescriptor,  // a second descriptor of `fd`, one of this process's
  };
  To to = To::kInherited;
  int fd = -1;

  static Redirect Inherited() { return {}; }
  static Redirect Nowhere() { return {To::kNowhere, -1}; }
  static Redirect Pipe() { return {To::kPipe, -1}; }
  static Redirect Descriptor(int fd) { return {To::kDescriptor, fd}; }
};

struct ChildSetup {
  std::string path;               // the program file, run as it is: PATH is not searched
  std::vector<std::string> argv;  // argv[0] its name
  // Its whole environment; this process's own where not given.
  std::optional<std::vector<std::string>> environment;
  // Its descriptors 0, 1 and 2.
  std::array<Redirect, 3> standard;
  // Its descriptors 3, 4, ...: second descriptors of these of this process.
  // Nothing else of this process's is left open in it, but what was opened
  // without close-on-exec.
  std::vector<int> passed;
  // What it gets when the thread that started it ends, however it ends
  // (the kernel ties the child to that thread, not to the process), so the
  // thread must live as long as the child is needed.
  int deathSignal = SIGKILL;
  // In a process group of its own, which Kill and the end of the child end
  // whole: nothing it starts outlives it.
  bool ownGroup = false;
};

// Why a child did not start: the step that failed and the errno it gave.
struct StartFailure {
  enum class Step {
    kDescriptors,  // no pipe, or no /dev/null, to give it
    kFork,         // no process for it
    kExec,         // the program could not be run, or its descriptors set
  };
  Step step = Step::kExec;
  int code = 0;
};

class ChildProcess {
 public:
  // Null, with *failure, when the program does not run; a child that failed
  // at its exec has been waited for already.
  static std::optional<ChildProcess> Start(const ChildSetup& setup, StartFailure* failure);

  // One still there, even a stopped one, is killed (with its group) and
  // waited for; the pipe ends not taken are closed.
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // This process's end of the pipe made for the child's `descriptor` (0, 1
  // or 2), for the caller to close; -1 where none was made or it is taken.
  // Close-on-exec, and blocking.
  int TakePipe(int descriptor);

  // Waits for it to end; its status, as waitpid gives it. Once it has ended,
  // what is left of its group is killed before it is reaped: its zombie
  // holds the group's id until then, so the signal reaches nothing else. A
  // child this process cannot wait for (SIGCHLD ignored, or reaped
  // elsewhere) has ended with status 0 once it is gone.
  int Wait();
  // The same, waiting no longer than `within` (zero: only looks). Nothing
  // while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds within);

  // Sends `signal` to it, or to its whole group where it has one of its own;
  // nothing once it has been reaped.
  void Kill(int signal = SIGKILL);

 private:
  ChildProcess() = default;

  // Whether it has ended, waiting for that where `block`; it is reaped then.
  bool Ended(bool block);
  void CloseUntakenPipes();

  pid_t pid_ = -1;
  bool ownGroup_ = false;
  bool reaped_ = false;
  int status_ = 0;
  std::array<int, 3> pipes_ = {-1, -1, -1};
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_CHILD_PROCESS_H
