// The user's settings folder, as the platform names it: where the settings
// file and the mask images live.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_USER_FOLDER_H
#define QUORVANE_HOST_COMMON_SETTINGS_USER_FOLDER_H

#include <string>

namespace quorvane {

// Whether the folder is made where it is missing: a command that only
// reads (config --show) changes nothing on disk.
enum class FolderUse { kMakeIfMissing, kOnlyName };

// find_directory(B_USER_SETTINGS_DIRECTORY), however long its name, made
// (with the folders above it) if asked; empty, with *error a line for the
// user that names the folder and the reason, when it cannot be named or
// made.
std::string UserSettingsFolder(FolderUse use, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_USER_FOLDER_H
