#include "common/files/path_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/process/report.h"

namespace quorvane {

namespace {

// As many links in a row as the system itself follows.
constexpr int kMostLinks = 40;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The text of the link at path, or false with *code.
bool ReadLink(const std::string& path, size_t sizeHint, std::string* text, int* code) {
  std::vector<char> buffer(sizeHint + 2);
  for (;;) {
    const ssize_t got = readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) {
      *code = errno;
      return false;
    }
    if (static_cast<size_t>(got) < buffer.size()) {
      text->assign(buffer.data(), static_cast<size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);  // the link grew since it was looked at
  }
}

// Where the links at path lead by their text: *end is the first name on the
// way that is not a link, and *info describes it when *exists.
bool FollowLinks(const std::string& path, std::string* end, struct stat* info, bool* exists,
                 std::string* error) {
  std::string current = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    if (lstat(current.c_str(), info) != 0) {
      if (errno != ENOENT) {
        *error = Because("cannot write " + current, errno);
        return false;
      }
      *end = current;
      *exists = false;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *end = current;
      *exists = true;
      return true;
    }
    std::string text;
    int code = 0;
    if (!ReadLink(current, static_cast<size_t>(info->st_size), &text, &code)) {
      *error = Because("cannot read the link " + current, code);
      return false;
    }
    current = !text.empty() && text.front() == '/' ? text : FolderOf(current) + "/" + text;
  }
  *error = Because("cannot write " + path, ELOOP);
  return false;
}

bool IsAFileName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// Where path leads past its links, for a file that replaces what it reaches:
// false with *error (naming the path) when there is a folder at path or a
// link cannot be followed. Symbolic links are followed to the file they
// lead to, so that the link stays a link.
bool FindThroughLinks(const std::string& path, PathTarget* target, std::string* error) {
  struct stat opened;  // what the system reaches at path
  const bool there = stat(path.c_str(), &opened) == 0;
  if (!there && errno != ENOENT) {
    *error = Because("cannot write " + path, errno);
    return false;
  }
  if (there && S_ISDIR(opened.st_mode)) {
    *error = "cannot write " + path + ": it is a folder";
    return false;
  }
  if (there && !S_ISREG(opened.st_mode)) {
    target->kind =
        S_ISSOCK(opened.st_mode) ? PathTarget::Kind::kSocket : PathTarget::Kind::kInPlace;
    target->path = path;
    return true;
  }

  std::string end;
  struct stat found;
  bool endThere = false;
  if (!FollowLinks(path, &end, &found, &endThere, error)) return false;
  if (!there && !endThere) {
    if (!IsAFileName(NameOf(end))) {
      *error = "cannot write " + path + ": it names a folder, not a file";
      return false;
    }
    target->kind = PathTarget::Kind::kNewFile;
    target->path = end;
    return true;
  }
  if (there && endThere && SameFile(opened, found)) {
    target->kind = PathTarget::Kind::kRegularFile;
    target->path = end;
    target->permissions = found.st_mode & 07777;
    return true;
  }
  // The links' text leads somewhere other than the system goes, as it does
  // for /dev/stdout through /proc/self/fd: only the path itself reaches it.
  target->kind = PathTarget::Kind::kInPlace;
  target->path = path;
  return true;
}

// Whether path reaches the very file that descriptor 1 writes into, as
// /dev/stdout does.
bool IsStandardOutput(const std::string& path) {
  struct stat named, out;
  return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

}  // namespace

std::optional<PathTarget> FindPathTarget(const std::string& path, const OutputRules& rules,
                                         std::string* error) {
  PathTarget target;
  if (rules.standardOutputByName && IsStandardOutput(path)) {
    target.kind = PathTarget::Kind::kStandardOutput;
    target.path = path;
    return target;
  }
  if (!rules.replace) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
      *error = Because("cannot create " + path, EEXIST);
      return std::nullopt;
    }
    target.path = path;
  } else if (!rules.throughLinks) {
    struct stat info;
    const bool there = lstat(path.c_str(), &info) == 0;
    if (!there && errno != ENOENT) {
      *error = Because("cannot write " + path, errno);
      return std::nullopt;
    }
    if ((there && S_ISDIR(info.st_mode)) || !IsAFileName(NameOf(path))) {
      *error = "cannot write " + path + ": it is a folder";
      return std::nullopt;
    }
    // A new file, which takes the name from whatever is there at the commit.
    target.path = path;
  } else if (!FindThroughLinks(path, &target, error)) {
    return std::nullopt;
  }
  return target;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quorvane
