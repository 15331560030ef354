// A step of a test run in a child process of its own: whatever it does to
// its mounts, limits or user dies with the child, and the test goes on.
#ifndef QUORVANE_TESTS_SUPPORT_IN_CHILD_H
#define QUORVANE_TESTS_SUPPORT_IN_CHILD_H

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "support/child_process.h"

// Runs body in a child process and answers what it answered, or how the
// child died.
inline std::string InChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    // The caller waits for it, so the thread that forked lasts as long.
    const std::string answer = EndWithTheTestProcess(parent) ? body() : "the test process is gone";
    for (size_t done = 0; done < answer.size();) {
      const ssize_t wrote = write(channel[1], answer.data() + done, answer.size() - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
    _exit(0);
  }
  close(channel[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
  return answer;
}

#endif  // QUORVANE_TESTS_SUPPORT_IN_CHILD_H
