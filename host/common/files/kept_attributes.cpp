#include "common/files/kept_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/process/report.h"

namespace quorvane {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The names in what listxattr fills in, each ended by a zero byte.
std::vector<std::string> NamesIn(const std::vector<char>& list, size_t size) {
  std::vector<std::string> names;
  for (size_t at = 0; at < size;) {
    const size_t end = std::find(list.begin() + at, list.begin() + size, '\0') - list.begin();
    if (end > at) names.emplace_back(list.data() + at, end - at);
    at = end + 1;
  }
  return names;
}

// The attributes' names that `list` (listxattr's shape) answers; none where
// the file system keeps none.
template <typename List>
std::vector<std::string> AttributeNames(List list) {
  for (;;) {
    const ssize_t size = list(nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(size));
    const ssize_t got = list(buffer.data(), buffer.size());
    if (got < 0 && errno == ERANGE) continue;  // more were added since
    if (got <= 0) return {};
    return NamesIn(buffer, static_cast<size_t>(got));
  }
}

// The value of the attribute `name` of the file at path, or false.
bool AttributeValue(const std::string& path, const std::string& name, std::vector<char>* value) {
  for (;;) {
    const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value->resize(static_cast<size_t>(size));
    const ssize_t got = lgetxattr(path.c_str(), name.c_str(), value->data(), value->size());
    if (got < 0 && errno == ERANGE) continue;  // it grew since
    if (got < 0) return false;
    value->resize(static_cast<size_t>(got));
    return true;
  }
}

// What belongs to the old bytes and not to the file: the kernel drops file
// capabilities whenever a file is written, and the integrity measures
// describe the old contents.
bool BelongsToTheOldBytes(const std::string& name) {
  return name == "security.capability" || name == "security.evm" || name == "security.ima";
}

// Gives the new file at fd the extended attributes of the old file at path:
// the ACL among them (system.posix_acl_access), which the mode alone cannot
// carry, and nothing the folder's default ACL gave it that the old file did
// not have. What the file system or the user's rights refuse is not kept,
// as where no file system keeps any (README, "Settings").
void KeepAttributes(const std::string& path, int fd) {
  const std::vector<std::string> names = AttributeNames(
      [&](char* list, size_t size) { return llistxattr(path.c_str(), list, size); });
  bool hadAcl = false;
  std::vector<char> value;
  for (const std::string& name : names) {
    if (BelongsToTheOldBytes(name)) continue;
    hadAcl = hadAcl || name == kAccessAcl;
    if (AttributeValue(path, name, &value)) {
      fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
    }
  }
  if (!hadAcl) fremovexattr(fd, kAccessAcl);
}

bool GiveOwner(int fd, const PathTarget& target, const FileOwner& owner, std::string* error) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *error = Because(target.Cannot() + target.path, errno);
    return false;
  }
  if (info.st_uid == owner.user && info.st_gid == owner.group) return true;
  if (fchown(fd, owner.user, owner.group) != 0) {
    *error = Because("cannot give " + target.path + " to user " + std::to_string(owner.user) +
                         ", group " + std::to_string(owner.group),
                     errno);
    return false;
  }
  return true;
}

}  // namespace

bool GiveKeptAttributes(int fd, const PathTarget& target, const std::optional<FileOwner>& owner,
                        std::string* error) {
  // The owner first: root's chown() clears the set-ID bits that the mode
  // may give next.
  if (owner && !GiveOwner(fd, target, *owner, error)) return false;
  if (!target.ReplacesAFile()) return true;
  // A replaced file keeps its permissions, then its ACL and the rest of its
  // attributes, which the mode's group bits (an ACL's mask) cannot stand in
  // for.
  if (fchmod(fd, target.permissions) != 0) {
    *error = Because("cannot set the permissions of " + target.path, errno);
    return false;
  }
  KeepAttributes(target.path, fd);
  return true;
}

}  // namespace quorvane
