#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "support/spawn_arguments.h"
#include "support/temp_folder.h"

namespace {

using desktop_test::Environment;
using desktop_test::Pointers;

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
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return -1;
}

// Starts program with its streams on the capture files, as `user` where one
// is given; the process's id, or 0 with *problem.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env, const std::string& outPath,
            const std::string& errPath, const UserIds* user, std::string* problem) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = Environment(env);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(envp);

  if (user != nullptr) {
    // posix_spawn cannot change the user: a fork that does only what is
    // safe between a fork and an exec of a process with threads.
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
          dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
          setgroups(0, nullptr) != 0 || setresgid(user->gid, user->gid, user->gid) != 0 ||
          setresuid(user->uid, user->uid, user->uid) != 0) {
        _exit(126);
      }
      execve(program.c_str(), argvPointers.data(), envPointers.data());
      _exit(127);
    }
    if (pid < 0) *problem = "cannot start " + program + ": " + std::strerror(errno);
    return pid < 0 ? 0 : pid;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                            envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    *problem = "cannot start " + program + ": " + std::strerror(spawned);
    return 0;
  }
  return pid;
}

ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, const UserIds* user) {
  TempFolder captures;
  const std::string outPath = captures / "stdout";
  const std::string errPath = captures / "stderr";
  ProgramResult result;
  const pid_t pid = Start(program, args, env, outPath, errPath, user, &result.err);
  if (pid == 0) return result;
  result.status = WaitWithDeadline(pid);
  result.out = ReadTextFile(outPath);
  result.err = ReadTextFile(errPath);
  return result;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
  return Run(program, args, env, nullptr);
}

ProgramResult RunProgramAs(const UserIds& user, const std::string& program,
                           const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
  return Run(program, args, env, &user);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ExpectOnlyTheSaversLines(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 3u) << text;
  const char* const starts[] = {"Linklist", "By ", "FPS: "};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
  }
}

void ExpectACleanRun(const ProgramResult& result) {
  EXPECT_EQ(result.status, 0) << result.err;
  ExpectOnlyTheSaversLines(result.out);
}
