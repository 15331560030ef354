/*
 * Finds the folder for the user's settings: an absolute XDG_CONFIG_HOME, else .config under the
 * home folder. find_directory checks its arguments and the buffer's size before it makes any
 * folder, so a path that does not fit leaves the disk untouched. The caller's buffer is written
 * last, and only on success.
 */
#include <FindDirectory.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// $HOME, or the password database's home when HOME is unset or relative.
std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (IsAbsolute(home)) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no figure to give; 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && IsAbsolute(found->pw_dir)) {
    // pw_dir points into buffer, so it must be copied into the result before this function
    // returns.
    return found->pw_dir;
  }
  return std::string();
}

std::string SettingsFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string path;
  if (IsAbsolute(config)) {
    path = config;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return home;
    path = home + "/.config";
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p; what it makes is the user's alone (settings may be private).
status_t MakeFolders(const std::string& path) {
  // For "/a/b" the rounds make "/a" and then, at npos, "/a/b"; starting at 1 skips the root.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    // EEXIST may also mean a plain file, which IsFolder catches at the end.
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return B_ERROR;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path) ? B_OK : B_ERROR;
}

}  // namespace

status_t find_directory(directory_which which, dev_t /*volume*/, bool createIt,
                        char* pathString, int32 length) {
  if (which != B_USER_SETTINGS_DIRECTORY || pathString == NULL || length <= 0)
    return B_BAD_VALUE;
  const std::string path = SettingsFolder();
  if (path.empty()) return B_NAME_NOT_FOUND;
  if (path.size() + 1 > static_cast<size_t>(length)) return B_BAD_VALUE;
  if (createIt) {
    const status_t made = MakeFolders(path);
    if (made != B_OK) return made;
  }
  std::memcpy(pathString, path.c_str(), path.size() + 1);
  return B_OK;
}
