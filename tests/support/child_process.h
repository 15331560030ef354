// The one way the tests start a program: its standard input from
// /dev/null, its output and error on files, as another user where one is
// given, and ended with the test process however that ends. A sanitizer's
// report, a crash or ctest's kill at its time limit gives the test no
// chance to stop what it started; an X server or a daemon left running
// would hold its display, its files in /tmp and its user's processes for
// good. So the kernel signals each child when the test goes.
#ifndef QUORVANE_TESTS_SUPPORT_CHILD_PROCESS_H
#define QUORVANE_TESTS_SUPPORT_CHILD_PROCESS_H

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

// A user and group to run a program as.
struct UserIds {
  uid_t uid = 0;
  gid_t gid = 0;
};

struct ChildOptions {
  // "" for /dev/null; a file is made (mode 0600) or emptied.
  std::string outPath;
  std::string errPath;
  // Run as this user, with no supplementary groups, where set.
  const UserIds* user = nullptr;
  // What the child gets when the test process ends first. A server that
  // cleans up after itself (its socket and lock files in /tmp) is given
  // SIGTERM; anything else SIGKILL.
  int endSignal = SIGKILL;
};

// Starts argv[0] (a path) with argv, in this process's environment with
// `env` set in it (desktop_test::Environment). Its process id, or -1 with
// *problem saying why. Descriptors made without close-on-exec are
// inherited, as a server's -displayfd wants.
pid_t StartChild(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const ChildOptions& options,
                 std::string* problem);

// For a child forked by hand that must not outlive the test process: in
// the child, right after fork (and again after any change of user, which
// clears it), with the test's process id from before the fork. False when
// the test process is already gone. The kernel sends the signal when the
// thread that forked ends, not the process: fork from a thread that waits
// for the child, or that lives as long as the test.
inline bool EndWithTheTestProcess(pid_t testProcess, int signal = SIGKILL) {
  return prctl(PR_SET_PDEATHSIG, signal) == 0 && getppid() == testProcess;
}

#endif  // QUORVANE_TESTS_SUPPORT_CHILD_PROCESS_H
