// A character device for a test to write to, like /dev/null or /dev/full,
// that a fault in the program under test cannot break for the machine.
#ifndef QUORVANE_TESTS_SUPPORT_DEVICE_LIKE_H
#define QUORVANE_TESTS_SUPPORT_DEVICE_LIKE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// As root, a node of the test's own in folder with the real one's device
// numbers, so that a program that wrongly replaced what it was given would
// not replace the machine's; for anyone else the real one, which only root
// could replace. Empty when no node can be had (a file system that refuses
// devices, a container that forbids them).
inline std::string DeviceLike(const std::string& real, const std::string& folder) {
  if (geteuid() != 0) return real;
  const std::string node = folder + "/" + std::filesystem::path(real).filename().string();
  struct stat info {};
  if (stat(real.c_str(), &info) != 0 || !S_ISCHR(info.st_mode) ||
      mknod(node.c_str(), S_IFCHR | 0666, info.st_rdev) != 0) {
    return {};
  }
  const int fd = open(node.c_str(), O_WRONLY);
  if (fd < 0) return {};
  close(fd);
  return node;
}

#endif  // QUORVANE_TESTS_SUPPORT_DEVICE_LIKE_H
