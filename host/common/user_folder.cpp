#include "common/user_folder.h"

#include <climits>

#include <FindDirectory.h>

namespace quorvane {

std::string UserSettingsFolder(std::string* error) {
  char folder[PATH_MAX];
  const status_t status =
      find_directory(B_USER_SETTINGS_DIRECTORY, -1, true, folder, sizeof folder);
  if (status != B_OK) {
    *error = "cannot find the user settings folder (status " + std::to_string(status) + ")";
    return {};
  }
  return folder;
}

}  // namespace quorvane
