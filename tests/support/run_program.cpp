#include "support/run_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "support/temp_folder.h"

namespace {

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

ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, const UserIds* user) {
  TempFolder captures;
  const std::string outPath = captures / "stdout";
  const std::string errPath = captures / "stderr";
  ProgramResult result;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildOptions options;
  options.outPath = outPath;
  options.errPath = errPath;
  options.user = user;
  const pid_t pid = StartChild(argv, env, options, &result.err);
  if (pid < 0) return result;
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
