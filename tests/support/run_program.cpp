/*
 * Starts a program with posix_spawn, its input taken from /dev/null and its two output streams
 * sent to files in a temporary folder. It then polls until the program ends or runs out of time,
 * and only after that reads the files back into the result. Capturing to files rather than pipes
 * means a talkative program cannot block on a full pipe while this process does nothing but wait.
 * The expectation helpers take that result and check its status and the start of each printed
 * line.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "support/spawn_arguments.h"
#include "support/temp_folder.h"

namespace {

using desktop_test::Environment;
using desktop_test::Pointers;

// Polls with WNOHANG because waitpid has no time limit of its own. An exit with 3 gives 3, a death
// by signal 11 gives -11, and a failing waitpid gives -1.
int WaitWithDeadline(pid_t pid) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60 * QUORVANE_TEST_TIME_SCALE);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait may block, as SIGKILL cannot be caught; it reaps the child and fills in status.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return -1;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
  TempFolder captures;
  const std::string outPath = captures / "stdout";
  const std::string errPath = captures / "stderr";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = Environment(env);
  // Both lists point into argv and envp, which must stay alive and unchanged until posix_spawn
  // returns.
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(envp);

  ProgramResult result;
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                            envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno. The status stays at its initial
  // -1, so a failed start cannot pass for exit 0.
  if (spawned != 0) {
    result.err = "cannot start " + program + ": " + std::strerror(spawned);
    return result;
  }
  result.status = WaitWithDeadline(pid);
  result.out = ReadTextFile(outPath);
  result.err = ReadTextFile(errPath);
  return result;
}

// A newline at the very end adds no empty line: "a\nb\n" gives two entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ExpectOnlyTheSaversLines(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  // Fatal, because the loop below indexes starts by line number and a fourth line would run past
  // its end.
  ASSERT_EQ(lines.size(), 3u) << text;
  const char* const starts[] = {"Linklist", "By ", "FPS: "};
  for (size_t i = 0; i < lines.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
  }
}

void ExpectACleanRun(const ProgramResult& result) {
  EXPECT_EQ(result.status, 0) << result.err;
  ExpectOnlyTheSaversLines(result.out);
}
