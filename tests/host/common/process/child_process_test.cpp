// The one way the host starts a program: a program that cannot run is told
// by its errno; the child has the descriptors it was given and plain
// signals whatever this process does with its own; it ends with the thread
// that started it, at a deadline when asked, and with its group; a wait that
// a signal cuts short goes on.
#include "common/process/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace quorvane {
namespace {

using namespace std::chrono_literals;

ChildSetup Running(std::vector<std::string> argv) {
  ChildSetup setup;
  setup.path = argv[0];
  setup.argv = std::move(argv);
  return setup;
}

std::string ReadToEnd(int fd) {
  std::string text;
  char piece[512];
  for (;;) {
    const ssize_t got = read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(piece, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// What a signal does in this process, put back as it was at the end.
class SignalAction {
 public:
  SignalAction(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;  // no SA_RESTART: a call it cuts short fails with EINTR
    sigaction(signal_, &action, &previous_);
  }
  ~SignalAction() { sigaction(signal_, &previous_, nullptr); }
  SignalAction(const SignalAction&) = delete;
  SignalAction& operator=(const SignalAction&) = delete;

 private:
  int signal_;
  struct sigaction previous_ {};
};

std::atomic<int> gCaught{0};
void Count(int) { ++gCaught; }

// Whether the process is gone: no longer there, or a zombie of someone
// else's to reap.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t name = text.rfind(')');
  return name != std::string::npos && text.compare(name + 1, 3, " Z ") == 0;
}

bool GoneWithin(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!Gone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(ChildProcess, AProgramThatCannotRunIsToldByItsErrnoAndLeavesNoChild) {
  TempFolder folder;
  const std::string notExecutable = folder / "not-executable";
  WriteTextFile(notExecutable, "#!/bin/sh\nexit 0\n");
  chmod(notExecutable.c_str(), 0644);
  const struct {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"missing", folder / "missing", ENOENT},
      {"not executable", notExecutable, EACCES},
      {"a folder", folder.path(), EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildSetup setup = Running({c.path});
    setup.standard[STDOUT_FILENO] = Redirect::Pipe();
    StartFailure failure;
    EXPECT_FALSE(ChildProcess::Start(setup, &failure).has_value());
    EXPECT_EQ(failure.step, StartFailure::Step::kExec);
    EXPECT_EQ(failure.code, c.code) << std::strerror(failure.code);
    // The child that failed has been waited for: no zombie is left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

TEST(ChildProcess, ItsDescriptorsAreThePipesFileAndNowhereItWasGiven) {
  TempFolder folder;
  const std::string three = folder / "three";
  const int file = open(three.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  // As ffmpeg is started: its input and messages on pipes, its output
  // nowhere, a file as its descriptor 3.
  ChildSetup setup = Running({"/bin/sh", "-c", "cat >&2; echo lost; echo three >&3"});
  setup.standard = {Redirect::Pipe(), Redirect::Nowhere(), Redirect::Pipe()};
  setup.passed = {file};
  StartFailure failure;
  std::optional<ChildProcess> child = ChildProcess::Start(setup, &failure);
  close(file);
  ASSERT_TRUE(child.has_value()) << std::strerror(failure.code);
  const int input = child->TakePipe(STDIN_FILENO);
  const int messages = child->TakePipe(STDERR_FILENO);
  ASSERT_GE(input, 0);
  ASSERT_GE(messages, 0);
  EXPECT_EQ(child->TakePipe(STDOUT_FILENO), -1);
  const std::string frames = "frames\n";
  EXPECT_EQ(write(input, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
  close(input);
  EXPECT_EQ(ReadToEnd(messages), frames);
  const int status = child->Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadTextFile(three), "three\n");
}

TEST(ChildProcess, StartsWithNoSignalHeldOrIgnoredWhateverThisProcessDoes) {
  // As the host does: the ending signals held back for a watcher, SIGPIPE
  // ignored, handlers of its own.
  sigset_t held, previous;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  {
    const SignalAction ignored(SIGPIPE, SIG_IGN);
    const SignalAction caught(SIGUSR1, Count);
    ChildSetup setup = Running({"/bin/cat", "/proc/self/status"});
    setup.standard[STDOUT_FILENO] = Redirect::Pipe();
    StartFailure failure;
    std::optional<ChildProcess> child = ChildProcess::Start(setup, &failure);
    ASSERT_TRUE(child.has_value()) << std::strerror(failure.code);
    const std::string status = ReadToEnd(child->TakePipe(STDOUT_FILENO));
    EXPECT_NE(status.find("\nSigBlk:\t0000000000000000\n"), std::string::npos) << status;
    EXPECT_NE(status.find("\nSigIgn:\t0000000000000000\n"), std::string::npos) << status;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TEST(ChildProcess, GetsTheSignalItWasGivenWhenTheThreadThatStartedItEnds) {
  std::optional<ChildProcess> child;
  StartFailure failure;
  std::thread([&] {
    ChildSetup setup = Running({"/bin/sleep", "100"});
    setup.deathSignal = SIGTERM;
    std::optional<ChildProcess> started = ChildProcess::Start(setup, &failure);
    if (started) child.emplace(std::move(*started));
  }).join();
  ASSERT_TRUE(child.has_value()) << std::strerror(failure.code);
  const std::optional<int> status = child->Wait(20s);
  ASSERT_TRUE(status.has_value()) << "the child outlived the thread that started it";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
}

TEST(ChildProcess, OneThatIgnoresTermStillRunsAtTheDeadlineAndIsKilled) {
  ChildSetup setup = Running({"/bin/sh", "-c", "trap '' TERM; echo ready; exec sleep 100"});
  setup.standard[STDOUT_FILENO] = Redirect::Pipe();
  StartFailure failure;
  std::optional<ChildProcess> child = ChildProcess::Start(setup, &failure);
  ASSERT_TRUE(child.has_value()) << std::strerror(failure.code);
  const int output = child->TakePipe(STDOUT_FILENO);
  ASSERT_EQ(ReadLine(output), "ready");
  close(output);
  child->Kill(SIGTERM);
  EXPECT_FALSE(child->Wait(200ms).has_value());
  child->Kill();
  const std::optional<int> status = child->Wait(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << *status;
}

TEST(ChildProcess, InAGroupOfItsOwnWhatItStartedEndsWithIt) {
  const struct {
    const char* name;
    const char* script;  // says the pid of a sleep it leaves running
    bool killed;         // or else it ends by itself
  } cases[] = {
      {"killed", "sleep 100 & echo $!; wait", true},
      {"ended by itself", "sleep 100 & echo $!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildSetup setup = Running({"/bin/sh", "-c", c.script});
    setup.standard[STDOUT_FILENO] = Redirect::Pipe();
    setup.ownGroup = true;
    StartFailure failure;
    std::optional<ChildProcess> child = ChildProcess::Start(setup, &failure);
    ASSERT_TRUE(child.has_value()) << std::strerror(failure.code);
    const int output = child->TakePipe(STDOUT_FILENO);
    const pid_t left = static_cast<pid_t>(std::stol("0" + ReadLine(output)));
    close(output);
    ASSERT_GT(left, 0);
    if (c.killed) child->Kill();
    const std::optional<int> status = child->Wait(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WIFSIGNALED(*status), c.killed) << *status;
    EXPECT_TRUE(GoneWithin(left, 20s)) << "its sleep, " << left << ", is still running";
    if (!Gone(left)) kill(left, SIGKILL);
  }
}

TEST(ChildProcess, AWaitThatSignalsCutShortGoesOn) {
  const SignalAction caught(SIGUSR1, Count);
  for (const bool withDeadline : {false, true}) {
    SCOPED_TRACE(withDeadline ? "with a deadline" : "without one");
    StartFailure failure;
    std::optional<ChildProcess> child =
        ChildProcess::Start(Running({"/bin/sh", "-c", "sleep 0.3; exit 3"}), &failure);
    ASSERT_TRUE(child.has_value()) << std::strerror(failure.code);
    gCaught = 0;
    std::atomic<bool> waited{false};
    const pthread_t waiter = pthread_self();
    std::thread interrupter([&] {
      while (!waited) {
        pthread_kill(waiter, SIGUSR1);
        std::this_thread::sleep_for(2ms);
      }
    });
    const std::optional<int> status = withDeadline ? child->Wait(20s) : child->Wait();
    waited = true;
    interrupter.join();
    EXPECT_GT(gCaught.load(), 0);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3) << *status;
  }
}

}  // namespace
}  // namespace quorvane
