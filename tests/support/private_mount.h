// A small tmpfs of a test's own, in a child process with a mount namespace
// of its own: a full disk or a folder of a given size that no other process
// sees, and that goes with the child. Needs the right to unshare and mount
// (root, as the CI runs); a test skips where it has none.
#ifndef QUORVANE_TESTS_SUPPORT_PRIVATE_MOUNT_H
#define QUORVANE_TESTS_SUPPORT_PRIVATE_MOUNT_H

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "support/in_child.h"

namespace private_mount {

// How an answer that means "could not be tried here" begins.
inline constexpr char kSkipped[] = "skipped: ";

// In the child: a mount namespace of its own whose mounts reach no other
// (every mount private). "" or why it cannot be had: no right to it, or a
// root that is no mount point of its own (a plain chroot), whose mounts
// cannot be made private.
inline std::string PrivateMounts() {
  if (unshare(CLONE_NEWNS) != 0) {
    return kSkipped + std::string("no mount namespace of its own: ") + std::strerror(errno);
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return kSkipped + std::string("cannot make the mounts private (is / a mount point?): ") +
           std::strerror(errno);
  }
  return {};
}

// Whether this process could have private mounts: "" or why not.
inline std::string PrivateMountsProblem() {
  return InChild([] { return PrivateMounts(); });
}

// In the child: a tmpfs of `size` (as mount's size= takes it) at folder,
// seen by this process and its children only. "" or why it cannot be had.
inline std::string MountTmpfs(const std::string& folder, const std::string& size) {
  if (std::string problem = PrivateMounts(); !problem.empty()) return problem;
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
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
