// The user's settings folder, as the platform names it: where the settings
// file and the mask images live.
#ifndef QUORVANE_HOST_COMMON_USER_FOLDER_H
#define QUORVANE_HOST_COMMON_USER_FOLDER_H

#include <string>

namespace quorvane {

// find_directory(B_USER_SETTINGS_DIRECTORY), made if missing; empty, with
// *error a line for the user, when the platform cannot name it.
std::string UserSettingsFolder(std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_USER_FOLDER_H
