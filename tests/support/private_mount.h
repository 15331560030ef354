// A small tmpfs of a test's own, in a child process with a mount namespace
// of its own: a full disk or a folder of a given size that no other process
// sees, and that goes with the child. Needs the right to unshare and mount
// (root, as the CI runs); a test skips where it has none.
#ifndef QUORVANE_TESTS_SUPPORT_PRIVATE_MOUNT_H
#define QUORVANE_TESTS_SUPPORT_PRIVATE_MOUNT_H

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace private_mount {

// How an answer that means "could not be tried here" begins.
inline constexpr char kSkipped[] = "skipped: ";

// Runs body in a child process and answers what it answered, or how the
// child died. Whatever the child does to its mounts dies with it.
inline std::string InChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    const std::string answer = body();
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

// In the child: a tmpfs of `size` (as mount's size= takes it) at folder,
// seen by this process and its children only. "" or why it cannot be had.
inline std::string MountTmpfs(const std::string& folder, const std::string& size) {
  if (unshare(CLONE_NEWNS) != 0) {
    return kSkipped + std::string("no mount namespace of its own: ") + std::strerror(errno);
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
    return kSkipped + std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  return {};
}

// Fills what is left of the file system folder is on with a file in it.
inline void Fill(const std::string& folder) {
  std::ofstream filler(folder + "/filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), block.size()) && filler.flush()) {
  }
}

}  // namespace private_mount

#endif  // QUORVANE_TESTS_SUPPORT_PRIVATE_MOUNT_H
