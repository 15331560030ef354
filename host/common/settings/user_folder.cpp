#include "common/settings/user_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <FindDirectory.h>

#include "common/files/plain_file.h"

namespace quorvane {

namespace {

// The platform answers B_BAD_VALUE while the buffer is too short for the
// name; the name may be as long as an environment variable can be. Past
// this the user cannot have meant it.
constexpr size_t kFirstGuess = 4096;
constexpr size_t kLongestName = size_t{1} << 20;

// The folder's name without making it, or the platform's status.
status_t NameTheFolder(std::string* name) {
  status_t status = B_BAD_VALUE;
  for (size_t length = kFirstGuess; status == B_BAD_VALUE && length <= kLongestName;
       length *= 2) {
    std::vector<char> buffer(length);
    status = find_directory(B_USER_SETTINGS_DIRECTORY, -1, false, buffer.data(),
                            static_cast<int32>(length));
    if (status == B_OK) *name = buffer.data();
  }
  return status;
}

std::string CannotMake(const std::string& path, const std::string& why) {
  return "cannot make the user settings folder " + path + ": " + why;
}

// mkdir -p, each new folder the user's alone (settings may be private), as
// the platform makes it; the reason when one cannot be made.
bool MakeFolders(const std::string& path, std::string* error) {
  // Said before anything is made: the folders above it would be made for
  // nothing.
  if (path.size() >= PATH_MAX) {
    *error = CannotMake(path, std::strerror(ENAMETOOLONG));
    return false;
  }
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = CannotMake(path, std::strerror(errno));
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = CannotMake(path, std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = CannotMake(path, "it is " + KindOfFile(info.st_mode));
    return false;
  }
  return true;
}

}  // namespace

std::string UserSettingsFolder(FolderUse use, std::string* error) {
  std::string folder;
  const status_t status = NameTheFolder(&folder);
  if (status == B_NAME_NOT_FOUND) {
    *error = "cannot find the user settings folder: neither XDG_CONFIG_HOME nor HOME names one";
    return {};
  }
  if (status == B_BAD_VALUE) {
    *error = "cannot use the user settings folder: its name is longer than " +
             std::to_string(kLongestName) + " characters";
    return {};
  }
  if (status != B_OK) {
    *error = "cannot find the user settings folder (status " + std::to_string(status) + ")";
    return {};
  }
  if (use == FolderUse::kMakeIfMissing && !MakeFolders(folder, error)) return {};
  return folder;
}

}  // namespace quorvane
