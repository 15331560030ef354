// Extended attributes and POSIX ACLs of the tests' files, with the plain
// system calls: an ACL is the system.posix_acl_access attribute, in the
// kernel's own layout (a version word, then a tag, permissions and id for
// each entry), so no ACL library or tool is needed.
#ifndef QUORVANE_TESTS_SUPPORT_FILE_ATTRIBUTES_H
#define QUORVANE_TESTS_SUPPORT_FILE_ATTRIBUTES_H

#include <fcntl.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace file_attributes {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// An ACL's permissions for one entry.
constexpr uint16_t kRead = 4, kWrite = 2;

// The entries of an ACL for a file of owner and group, and of one named
// user, with the mask that limits the named user and the group: in the
// order the kernel keeps (by tag, then id).
inline std::string AclWithNamedUser(uid_t named, uint16_t owner, uint16_t user, uint16_t group,
                                    uint16_t mask, uint16_t other) {
  constexpr uint32_t kVersion = 2, kNoId = 0xffffffff;
  constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
  std::string bytes(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
  auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
    bytes.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    bytes.append(reinterpret_cast<const char*>(&permissions), sizeof permissions);
    bytes.append(reinterpret_cast<const char*>(&id), sizeof id);
  };
  entry(kUserObj, owner, kNoId);
  entry(kUser, user, named);
  entry(kGroupObj, group, kNoId);
  entry(kMask, mask, kNoId);
  entry(kOther, other, kNoId);
  return bytes;
}

// Sets an attribute on the file or folder at path: 0 or the errno.
inline int SetAttribute(const std::string& path, const std::string& name,
                        const std::string& value) {
  return setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
}

// Every attribute of the file at path (past links), by name.
inline std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  const ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return attributes;
  std::vector<char> names(static_cast<size_t>(size));
  const ssize_t got = listxattr(path.c_str(), names.data(), names.size());
  for (size_t at = 0; got > 0 && at < static_cast<size_t>(got); at += std::strlen(&names[at]) + 1) {
    const std::string name = &names[at];
    std::vector<char> value(65536);
    const ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (length >= 0) attributes[name] = std::string(value.data(), static_cast<size_t>(length));
  }
  return attributes;
}

// Empty when the folder's file system keeps user attributes and ACLs on its
// files, else why not, for the test's skip.
inline std::string WhyNoAttributesIn(const std::string& folder) {
  const std::string probe = folder + "/.attribute-probe";
  const int fd = ::creat(probe.c_str(), 0600);
  if (fd < 0) return std::string("cannot make a file in ") + folder + ": " + std::strerror(errno);
  ::close(fd);
  std::string why;
  if (const int code = SetAttribute(probe, "user.probe", "1")) {
    why = std::string("the file system of ") + folder + " keeps no user attributes: " +
          std::strerror(code);
  } else if (const int code = SetAttribute(probe, kAccessAcl,
                                           AclWithNamedUser(1, 6, 6, 4, 6, 0))) {
    why = std::string("the file system of ") + folder + " keeps no ACLs: " + std::strerror(code);
  }
  ::unlink(probe.c_str());
  return why;
}

}  // namespace file_attributes

#endif  // QUORVANE_TESTS_SUPPORT_FILE_ATTRIBUTES_H
