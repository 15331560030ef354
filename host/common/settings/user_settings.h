// The user's settings as every command takes them from the settings file:
// one loading, one wording for what is wrong with it.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_USER_SETTINGS_H
#define QUORVANE_HOST_COMMON_SETTINGS_USER_SETTINGS_H

#include <Message.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct UserSettings {
  std::string path;  // empty when the settings folder cannot be found
  BMessage message;  // empty (the saver's defaults) when there is no file
  // Whether a file lies at the path after loading; a damaged one that was
  // moved aside no longer does.
  bool fileThere = false;
  // Whether the settings may be written: false when a file lies at the path
  // that could not be read, which nothing may replace.
  bool writable = true;
};

// What loading may do on disk. A command that may write the settings (a
// run's first file, config --set, the preferences window) makes the
// settings folder and moves a damaged file aside so that nothing is lost;
// one that only reads them (config --show, a recording) changes nothing. One whose job
// is to write them (config --set and --reset, the preferences window)
// cannot do it over a file that cannot be read, and says so as it says a
// missing folder.
enum class SettingsAccess { kMayChange, kReadOnly, kWrites };

// Reads the settings file, telling on standard error what is wrong with it.
// Where the settings folder cannot be found, or for a command that writes
// the settings the file cannot be read, that is told with `withoutAFolder`
// after it, which says what the command does then ("; using the default
// settings"). Any other command goes on with the default settings over a
// file it cannot read and says so.
UserSettings LoadUserSettings(std::string_view withoutAFolder,
                              SettingsAccess access = SettingsAccess::kMayChange);

// The settings message for the saver: the stored settings as a run uses
// them (SettingsFrom), replaced by the overrides that are given.
BMessage OverriddenSettings(const BMessage& stored, std::optional<float> palpower,
                            std::optional<int32_t> particles);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_USER_SETTINGS_H
